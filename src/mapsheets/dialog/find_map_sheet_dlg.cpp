#include "mapsheets/dialog/find_map_sheet_dlg.h"

#include "platform/dialog_template.h"

namespace korimba {

using namespace find_map_sheet;

DialogTemplate findMapSheetDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Find Map Sheet", 186, 46);
    addControl(t, IDC_STATIC, ControlKind::Label, "Search string:", {7, 9, 50, 8});
    addControl(t, kSearch, ControlKind::Edit, "", {60, 7, 119, 12});
    addControl(t, IDOK, ControlKind::DefaultButton, "Find", {75, 25, 50, 14});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel", {129, 25, 50, 14});
    return t;
}

CFindMapSheetDlg::CFindMapSheetDlg(Platform& platform)
    : Dialog(platform, findMapSheetDialogTemplate()) {}

void CFindMapSheetDlg::onInit() {
    view().setFocus(kSearch);
}

void CFindMapSheetDlg::onCommand(int id, ControlEvent event) {
    if (id == IDOK && event == ControlEvent::Clicked) {
        search_ = text(kSearch);
    }
    Dialog::onCommand(id, event);
}

}  // namespace korimba
