#include "tools/preferences/epoch_dlg.h"
#include "tools/preferences/preferences_dlg.h"

// The templates of the Preferences and epoch dialogs.

namespace korimba {

namespace {

constexpr int kLabelHeight = 8;
constexpr int kEditHeight = 12;
constexpr int kCheckHeight = 10;

}  // namespace

DialogTemplate preferencesDialogTemplate() {
    using namespace prefs;
    DialogTemplate t = makeDialogTemplate(kDialogId, "Preferences", 193, 240);
    addControl(t, kUseGridShift, ControlKind::CheckBox, "Use NTv2 grid shift files, if available",
               {7, 7, 179, kCheckHeight});
    addControl(t, IDC_STATIC, ControlKind::Label,
               "When ticked, conversions between AGD66, AGD84, GDA94 and GDA2020 will use the grid "
               "shift files AGD66_Australia.gsb, AGD84_Australia.gsb, and GDA2020_Australia.gsb if "
               "they're present beside the program or in ~/.local/share/korimba.",
               {19, 20, 167, 50});
    addControl(t, IDC_STATIC, ControlKind::Label, "Easting/Northing decimal places (0..3) *",
               {7, 78, 143, kLabelHeight});
    // The note mark is for the eye; the name says what the field holds.
    addControl(t, kEastNorthDecimals, ControlKind::Edit, "", {152, 76, 24, kEditHeight})
        .accessibleName = "Easting/Northing decimal places (0..3)";
    addControl(t, IDC_STATIC, ControlKind::Label, "Lat/Lon decimal places (4..12)",
               {7, 95, 143, kLabelHeight});
    addControl(t, kLatLonDecimals, ControlKind::Edit, "", {152, 93, 24, kEditHeight});
    addControl(t, IDC_STATIC, ControlKind::Label,
               "* Eastings and Northings will be shown with a minimum of 2 decimal places in some "
               "situations.",
               {7, 112, 179, 18});
    addControl(t, kAutoComputeZone, ControlKind::CheckBox, "Auto compute zone",
               {7, 134, 179, kCheckHeight});
    addControl(t, kUseItrf2008, ControlKind::CheckBox, "Use ITRF2008 when converting to/from WGS84",
               {7, 150, 179, kCheckHeight});
    addControl(t, IDC_STATIC, ControlKind::Label, "(The default is ITRF2000)",
               {19, 161, 167, kLabelHeight});
    addControl(t, kShowHeightFields, ControlKind::CheckBox,
               "Convert between ellipsoid and AHD height", {7, 177, 179, kCheckHeight});
    addControl(t, kUseAusGeoid98, ControlKind::CheckBox,
               "Use AusGeoid98 for GDA94 (default is AusGeoid09)", {7, 193, 179, kCheckHeight});
    addControl(t, IDOK, ControlKind::DefaultButton, "OK", {41, 218, 50, 14});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel", {101, 218, 50, 14});
    return t;
}

DialogTemplate epochDialogTemplate() {
    using namespace epoch;
    DialogTemplate t = makeDialogTemplate(
        kDialogId, "Epoch for conversion between Australian datums and WGS84", 291, 111);
    addControl(t, kUseCurrentDate, ControlKind::CheckBox, "Use current date",
               {7, 7, 120, kCheckHeight});
    addControl(t, kYearLabel, ControlKind::Label, "Year", {19, 25, 62, kLabelHeight});
    addControl(t, kYear, ControlKind::Edit, "", {84, 23, 40, kEditHeight});
    addControl(t, kYearExample, ControlKind::Label, "(e.g. 2010)", {129, 25, 80, kLabelHeight});
    addControl(t, kDayLabel, ControlKind::Label, "Days since Jan 1", {19, 42, 62, kLabelHeight});
    addControl(t, kDay, ControlKind::Edit, "", {84, 40, 40, kEditHeight});
    addControl(t, kDayRange, ControlKind::Label, "(0..365)", {129, 42, 80, kLabelHeight});
    addControl(
        t, IDC_STATIC, ControlKind::Label,
        "GDA94 matched WGS84 in 1994, and GDA2020 matched WGS84 in 2020. The GDA datums move "
        "slightly away from the WGS84 datum each year because GDA datums are locked to the "
        "Australian continental plate, whereas WGS84 is global.",
        {7, 58, 277, 32});
    addControl(t, IDOK, ControlKind::DefaultButton, "OK", {177, 92, 50, 14});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel", {234, 92, 50, 14});
    return t;
}

}  // namespace korimba
