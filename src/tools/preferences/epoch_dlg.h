#pragma once

#include "geodesy/itrf.h"
#include "platform/dialog.h"

// The epoch dialog (dialog 154): the date of the conversions between WGS84 and the Australian
// datums, today's or a chosen year and day.

namespace korimba {

namespace epoch {
constexpr int kDialogId = 154;
constexpr int kUseCurrentDate = 1069;
constexpr int kDayLabel = 1070;
constexpr int kDay = 1071;
constexpr int kDayRange = 1072;
constexpr int kYearLabel = 1076;
constexpr int kYear = 1077;
constexpr int kYearExample = 1078;
}  // namespace epoch

constexpr const char* kInvalidDayMessage = "The day value is invalid";

DialogTemplate epochDialogTemplate();

class CEpochDlg : public Dialog {
  public:
    CEpochDlg(Platform& platform, const EpochChoice& choice);

    void onInit() override;
    void onCommand(int id, ControlEvent event) override;

    // The choice shown at the start; after OK, the choice the user accepted.
    const EpochChoice& choice() const { return choice_; }

  private:
    // The year and day rows take input only when the current date is not used.
    void enableDateRows();
    // Reads the box, the year and the day (integers, whatever the box says) into the choice; a
    // field that is not an integer is told with "Enter an integer." and the focus on it.
    bool readDialog();

    EpochChoice choice_;
};

// The Epoch command: shows the dialog with the window's choice; after OK the choice takes the
// dialog's values and true is returned, after Cancel it is left as it was.
bool runEpochCommand(Platform& platform, EpochChoice& choice);

}  // namespace korimba
