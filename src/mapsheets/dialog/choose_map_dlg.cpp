#include "mapsheets/dialog/choose_map_dlg.h"

#include "platform/dialog_template.h"

#include <utility>

namespace korimba {

using namespace choose_map;

DialogTemplate chooseMapDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Choose map", 250, 118);
    addControl(t, IDC_STATIC, ControlKind::Label,
               "Please select a map for this location:", {7, 7, 180, 8});
    // The label stands above the list, so the list is named after it explicitly.
    addControl(t, kList, ControlKind::ListBox, "", {7, 18, 236, 74}).accessibleName =
        "Please select a map for this location";
    addControl(t, IDOK, ControlKind::DefaultButton, "OK", {139, 97, 50, 14});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel", {193, 97, 50, 14});
    return t;
}

CChooseMapDlg::CChooseMapDlg(Platform& platform, std::vector<std::string> entries)
    : Dialog(platform, chooseMapDialogTemplate()), entries_(std::move(entries)) {}

void CChooseMapDlg::onInit() {
    view().setItems(kList, entries_);
    setSelection(kList, 0);
    view().setFocus(kList);
}

void CChooseMapDlg::onCommand(int id, ControlEvent event) {
    if (id == IDOK && event == ControlEvent::Clicked) {
        chosen_ = selection(kList);
    }
    Dialog::onCommand(id, event);
}

}  // namespace korimba
