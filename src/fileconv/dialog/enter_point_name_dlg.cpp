#include "fileconv/dialog/enter_point_name_dlg.h"

#include <utility>

namespace korimba {

using namespace point_name;

DialogTemplate enterPointNameDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Enter point name", 186, 50);
    auto add = [&t](int id, ControlKind kind, const std::string& text, Rect rect) {
        addControl(t, id, kind, text, rect);
    };
    add(IDC_STATIC, ControlKind::Label, "Name:", {7, 9, 22, 8});
    add(kName, ControlKind::Edit, "", {32, 7, 147, 12});
    add(IDOK, ControlKind::DefaultButton, "OK", {75, 29, 50, 14});
    add(IDCANCEL, ControlKind::PushButton, "Cancel", {129, 29, 50, 14});
    return t;
}

CEnterPointNameDlg::CEnterPointNameDlg(Platform& platform, std::string name)
    : Dialog(platform, enterPointNameDialogTemplate()), name_(std::move(name)) {}

void CEnterPointNameDlg::onInit() {
    setText(kName, name_);
    view().setFocus(kName);
}

void CEnterPointNameDlg::onCommand(int id, ControlEvent event) {
    if (id == IDOK && event == ControlEvent::Clicked) {
        name_ = text(kName);
        endDialog(IDOK);
        return;
    }
    Dialog::onCommand(id, event);
}

}  // namespace korimba
