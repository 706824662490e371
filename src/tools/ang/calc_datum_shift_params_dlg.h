#pragma once

#include "geodesy/datums.h"
#include "platform/dialog.h"

// Dialog 153: three test points known on both GDA94 (or WGS84) and the ANG datum give the three
// translations of the ANG datum shift.

namespace korimba {

DialogTemplate shiftParametersDialogTemplate();

class CCalcDatumShiftParamsDlg : public Dialog {
  public:
    static constexpr int kDialogId = 153;
    static constexpr int kTestPoints = 3;
    // The edits of test point k (0, 1, 2): GDA94 latitude, GDA94 longitude, ANG latitude and
    // ANG longitude, decimal degrees.
    static constexpr int gdaLatitudeId(int k) { return 1067 + 4 * k; }
    static constexpr int gdaLongitudeId(int k) { return 1068 + 4 * k; }
    static constexpr int angLatitudeId(int k) { return 1069 + 4 * k; }
    static constexpr int angLongitudeId(int k) { return 1070 + 4 * k; }

    explicit CCalcDatumShiftParamsDlg(Platform& platform);

    void onInit() override;
    // OK reads the twelve fields, each any finite number (the geocentric formulas take any
    // angle), computes the shift and ends the dialog; a field that is not a number keeps it
    // open with the standard message.
    void onCommand(int id, ControlEvent event) override;

    // After OK: DX, DY, DZ in metres, rotations and scale 0.
    const HelmertParams& shift() const { return shift_; }

  private:
    HelmertParams shift_;
};

}  // namespace korimba
