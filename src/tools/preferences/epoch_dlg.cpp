#include "tools/preferences/epoch_dlg.h"

namespace korimba {

using namespace epoch;

namespace {
constexpr int kLastDay = 365;  // days since 1 January: 0 to 365
}  // namespace

CEpochDlg::CEpochDlg(Platform& platform, const EpochChoice& choice)
    : Dialog(platform, epochDialogTemplate()), choice_(choice) {}

void CEpochDlg::onInit() {
    setChecked(kUseCurrentDate, choice_.useCurrentDate);
    setText(kYear, std::to_string(choice_.year));
    setText(kDay, std::to_string(choice_.day));
    enableDateRows();
}

void CEpochDlg::enableDateRows() {
    const bool own = !checked(kUseCurrentDate);
    for (int id : {kYearLabel, kYear, kYearExample, kDayLabel, kDay, kDayRange}) {
        enable(id, own);
    }
}

bool CEpochDlg::readDialog() {
    // The box and both fields, the year and the day as integers whether or not the rows are in
    // use, as every reading of the dialog takes them.
    EpochChoice c = choice_;
    c.useCurrentDate = checked(kUseCurrentDate);
    if (!readInt(kYear, c.year) || !readInt(kDay, c.day)) {
        return false;
    }
    choice_ = c;
    return true;
}

void CEpochDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::Clicked && id == kUseCurrentDate) {
        // The dialog is read at each click; the rows follow the box whatever the reading found.
        readDialog();
        enableDateRows();
        return;
    }
    if (event == ControlEvent::Clicked && id == IDOK) {
        if (!readDialog()) {
            return;
        }
        // The day's range matters only for a date of the user's own.
        if (!choice_.useCurrentDate && (choice_.day < 0 || choice_.day > kLastDay)) {
            message(kInvalidDayMessage, MessageButtons::Ok, MessageIcon::Warning);
            view().setFocus(kDay);
            return;
        }
        endDialog(IDOK);
        return;
    }
    Dialog::onCommand(id, event);
}

bool runEpochCommand(Platform& platform, EpochChoice& choice) {
    CEpochDlg dialog(platform, choice);
    if (dialog.doModal() != IDOK) {
        return false;
    }
    choice = dialog.choice();
    return true;
}

}  // namespace korimba
