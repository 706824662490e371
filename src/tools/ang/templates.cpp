#include <string>

#include "tools/ang/ang_settings_dlg.h"
#include "tools/ang/calc_datum_shift_params_dlg.h"

// The templates of the ANG settings and of the datum shift from test points.

namespace korimba {

namespace {

constexpr int kMargin = 7;
constexpr int kLabelHeight = 8;
constexpr int kEditHeight = 12;
constexpr int kButtonHeight = 14;
constexpr int kButtonWidth = 50;
// A label sits this much lower than its field, so that their texts share a baseline.
constexpr int kLabelDrop = 2;

// OK and Cancel at the right of a row.
void addOkCancel(DialogTemplate& t, int y) {
    addControl(t, IDOK, ControlKind::DefaultButton, "OK",
               {t.width - kMargin - 2 * kButtonWidth - 4, y, kButtonWidth, kButtonHeight});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel",
               {t.width - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight});
}

}  // namespace

DialogTemplate angSettingsDialogTemplate() {
    using D = CANGSettingsDlg;
    constexpr int kTextWidth = 276;
    constexpr int kRowStep = 16;
    constexpr int kEditX = 30;
    constexpr int kNoteX = 100;
    struct Parameter {
        int id;
        const char* label;
        const char* description;
    };
    constexpr Parameter kParameters[] = {
        {D::kDx, "DX", "X offset"},
        {D::kDy, "DY", "Y offset"},
        {D::kDz, "DZ", "Z offset"},
        {D::kRx, "RX", "X rotation in seconds of degrees"},
        {D::kRy, "RY", "Y rotation in seconds of degrees"},
        {D::kRz, "RZ", "Z rotation in seconds of degrees"},
        {D::kM, "M", "Scale in parts-per-million"},
    };

    DialogTemplate t =
        makeDialogTemplate(D::kDialogId, "ANG Settings", kMargin + kTextWidth + kMargin, 0);
    addControl(
        t, IDC_STATIC, ControlKind::Label,
        "This dialog allows you to change the settings for the Australian National Grid (ANG). "
        "ANG was used for many Australian maps that were made between 1942 and 1966. Only "
        "locally accurate conversions between ANG and more recent Australian datums are "
        "possible.",
        {kMargin, 7, kTextWidth, 5 * kLabelHeight});
    // One text, so that the sentence wraps as a whole at any font.
    addControl(
        t, IDC_STATIC, ControlKind::Label,
        "This page lets configure this program to use either the 3-parameter Abridged "
        "Molodensky method, or the 7-parameter Bursa-Wolf method. If you enter values for the "
        "first three parameters only (DX,DY,DZ) and set the rest to zero, then the 3-parameter "
        "method will be used.",
        {kMargin, 51, kTextWidth, 5 * kLabelHeight});

    int y = 97;
    addControl(t, IDC_STATIC, ControlKind::Label, "ANG zone (1..8)",
               {kMargin, y + kLabelDrop, 60, kLabelHeight});
    addControl(t, D::kZone, ControlKind::Edit, "", {70, y, 24, kEditHeight});
    addControl(t, IDC_STATIC, ControlKind::Label, "Zone 1 corresponds to longitudes 113.5 .. 118.5",
               {kNoteX, y + kLabelDrop, kMargin + kTextWidth - kNoteX, kLabelHeight});
    y += kRowStep + 4;
    for (const Parameter& p : kParameters) {
        addControl(t, IDC_STATIC, ControlKind::Label, p.label,
                   {kMargin, y + kLabelDrop, kEditX - kMargin - 3, kLabelHeight});
        addControl(t, p.id, ControlKind::Edit, "", {kEditX, y, 64, kEditHeight});
        addControl(t, IDC_STATIC, ControlKind::Label, p.description,
                   {kNoteX, y + kLabelDrop, 150, kLabelHeight});
        y += kRowStep;
    }
    y += 4;
    addControl(t, D::kFromTestPoints, ControlKind::PushButton,
               "Compute shift params from test points", {kMargin, y, 150, kButtonHeight});
    addOkCancel(t, y);
    t.height = y + kButtonHeight + kMargin;
    return t;
}

DialogTemplate shiftParametersDialogTemplate() {
    using D = CCalcDatumShiftParamsDlg;
    constexpr int kGroupWidth = 196;
    constexpr int kGroupHeight = 72;
    constexpr int kGroupStep = kGroupHeight + 5;
    constexpr int kInset = 7;  // from a group's frame to its labels and fields
    constexpr int kRowStep = 14;
    constexpr int kLabelWidth = 88;
    constexpr int kEditX = kMargin + kInset + kLabelWidth + 3;
    constexpr int kEditWidth = kMargin + kGroupWidth - kInset - kEditX;
    const char* const kLabels[] = {
        "WGS84/GDA94 Latitude:", "WGS84/GDA94 Longitude:", "ANG Latitude:", "ANG Longitude:"};

    DialogTemplate t = makeDialogTemplate(
        D::kDialogId, "Calculate Datum Shift Parameters", kMargin + kGroupWidth + kMargin, 0);
    for (int k = 0; k < D::kTestPoints; ++k) {
        const int top = kMargin + k * kGroupStep;
        addControl(t, IDC_STATIC, ControlKind::GroupBox, "Test Point " + std::to_string(k + 1),
                   {kMargin, top, kGroupWidth, kGroupHeight});
        const int ids[] = {D::gdaLatitudeId(k), D::gdaLongitudeId(k), D::angLatitudeId(k),
                           D::angLongitudeId(k)};
        for (int row = 0; row < 4; ++row) {
            const int y = top + 12 + row * kRowStep;
            addControl(t, IDC_STATIC, ControlKind::Label, kLabels[row],
                       {kMargin + kInset, y + kLabelDrop, kLabelWidth, kLabelHeight});
            addControl(t, ids[row], ControlKind::Edit, "", {kEditX, y, kEditWidth, kEditHeight});
        }
    }
    const int buttonsY = kMargin + D::kTestPoints * kGroupStep;
    addOkCancel(t, buttonsY);
    t.height = buttonsY + kButtonHeight + kMargin;
    return t;
}

}  // namespace korimba
