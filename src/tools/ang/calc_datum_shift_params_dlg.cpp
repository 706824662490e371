#include "tools/ang/calc_datum_shift_params_dlg.h"

#include <vector>

#include "tools/ang/ang_shift.h"

namespace korimba {

CCalcDatumShiftParamsDlg::CCalcDatumShiftParamsDlg(Platform& platform)
    : Dialog(platform, shiftParametersDialogTemplate()) {}

void CCalcDatumShiftParamsDlg::onInit() {
    for (int k = 0; k < kTestPoints; ++k) {
        for (int id : {gdaLatitudeId(k), gdaLongitudeId(k), angLatitudeId(k), angLongitudeId(k)})
            setText(id, "0");
    }
}

void CCalcDatumShiftParamsDlg::onCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked || id != IDOK) {
        Dialog::onCommand(id, event);
        return;
    }
    std::vector<TestPointPair> points(kTestPoints);
    for (int k = 0; k < kTestPoints; ++k) {
        TestPointPair& p = points[k];
        if (!readDouble(gdaLatitudeId(k), p.gda.latitude) ||
            !readDouble(gdaLongitudeId(k), p.gda.longitude) ||
            !readDouble(angLatitudeId(k), p.ang.latitude) ||
            !readDouble(angLongitudeId(k), p.ang.longitude)) {
            return;
        }
    }
    shift_ = shiftFromTestPoints(points);
    endDialog(IDOK);
}

}  // namespace korimba
