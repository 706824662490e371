#include "tools/maidenhead/maidenhead_locator_dlg.h"

#include <utility>

#include "text/number_text.h"
#include "tools/maidenhead/maidenhead.h"

namespace korimba {

namespace {

// Pairs in the locator the command starts from: squares of 5 by 2.5 minutes.
constexpr int kCommandPairs = 3;
// Messages of the command come from the main window and carry its caption.
const char* const kProgramCaption = "Korimba";

// "%f": six decimals.
std::string sixDecimals(double degrees) {
    return formatFixed(degrees, 6);
}

}  // namespace

DialogTemplate maidenheadDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kMaidenheadDialogId, "Maidenhead Locator Tool", 230, 52);
    t.controls = {
        makeControl(IDC_STATIC, ControlKind::Label, "Maidenhead locator", {7, 11, 66, 8}),
        makeControl(kMaidenheadLocatorEdit, ControlKind::Edit, "", {76, 9, 70, 12}),
        makeControl(IDOK, ControlKind::DefaultButton, "Convert entered locator to lat/lon position",
                    {7, 31, 160, 14}),
        makeControl(IDCANCEL, ControlKind::PushButton, "Close", {173, 31, 50, 14}),
    };
    t.controls[1].accessibleName = "Maidenhead locator";
    return t;
}

CMaidenheadLocatorDlg::CMaidenheadLocatorDlg(Platform& platform, std::string locator)
    : Dialog(platform, maidenheadDialogTemplate()), locator_(std::move(locator)) {}

void CMaidenheadLocatorDlg::onInit() {
    setText(kMaidenheadLocatorEdit, locator_);
}

void CMaidenheadLocatorDlg::onCommand(int id, ControlEvent event) {
    if (id == IDOK && event == ControlEvent::Clicked) {
        locator_ = text(kMaidenheadLocatorEdit);
    }
    Dialog::onCommand(id, event);
}

void maidenheadCommand(Platform& platform, const GeoPoint& outputPosition) {
    const std::optional<std::string> start = maidenheadFromLatLon(outputPosition, kCommandPairs);
    if (!start) {
        platform.messageBox("Could not compute Maidenhead locator system for current lat/lon",
                            kProgramCaption, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    std::string locator = *start;
    for (;;) {
        CMaidenheadLocatorDlg dialog(platform, locator);
        if (dialog.doModal() != IDOK) {
            return;
        }
        locator = dialog.locator();
        const std::optional<GeoPoint> centre = latLonFromMaidenhead(locator);
        if (!centre) {
            platform.messageBox("Could not compute lat/lon from Maidenhead locator",
                                kProgramCaption, MessageButtons::Ok, MessageIcon::Warning);
            continue;
        }
        const std::string latitude = sixDecimals(centre->latitude);
        const std::string longitude = sixDecimals(centre->longitude);
        const std::string shown = "Locator = " + locator + "\nLatitude = " + latitude +
                                  "\nLongitude = " + longitude + "\n\nCopy lat/lon to clipboard ?";
        if (platform.messageBox(shown, "Computed lat/lon position for locator",
                                MessageButtons::YesNo, MessageIcon::Question) == IDYES) {
            platform.setClipboardText(latitude + ", " + longitude);
        }
    }
}

}  // namespace korimba
