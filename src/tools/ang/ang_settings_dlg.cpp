#include "tools/ang/ang_settings_dlg.h"

#include <string>

#include "text/number_text.h"
#include "tools/ang/calc_datum_shift_params_dlg.h"

namespace korimba {

using D = CANGSettingsDlg;

namespace {

// A parameter's edit and the member it is exchanged with.
struct ParameterField {
    int id;
    double HelmertParams::*member;
};

constexpr ParameterField kParameterFields[] = {
    {D::kDx, &HelmertParams::dx}, {D::kDy, &HelmertParams::dy}, {D::kDz, &HelmertParams::dz},
    {D::kRx, &HelmertParams::rx}, {D::kRy, &HelmertParams::ry}, {D::kRz, &HelmertParams::rz},
    {D::kM, &HelmertParams::m},
};

}  // namespace

CANGSettingsDlg::CANGSettingsDlg(Platform& platform, const AngSettings& current)
    : Dialog(platform, angSettingsDialogTemplate()), settings_(current) {}

void CANGSettingsDlg::onInit() {
    showFields();
}

void CANGSettingsDlg::showFields() {
    setText(kZone, std::to_string(settings_.zone));
    for (const ParameterField& f : kParameterFields) {
        setText(f.id, formatG15(settings_.params.*f.member));
    }
}

bool CANGSettingsDlg::readFields() {
    AngSettings read;
    if (!readIntInRange(kZone, kFirstZone, kLastZone, read.zone)) {
        return false;
    }
    for (const ParameterField& f : kParameterFields) {
        if (!readDouble(f.id, read.params.*f.member)) {
            return false;
        }
    }
    settings_ = read;
    return true;
}

void CANGSettingsDlg::onCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked) {
        return;
    }
    if (id == IDOK) {
        if (readFields()) {
            endDialog(IDOK);
        }
        return;
    }
    if (id == kFromTestPoints) {
        if (!readFields()) {
            return;
        }
        CCalcDatumShiftParamsDlg points(platform());
        if (points.doModal() == IDOK) {
            settings_.params = points.shift();
            showFields();
        }
        return;
    }
    Dialog::onCommand(id, event);
}

std::optional<AngSettings> editAngSettings(Platform& platform, SettingsStore& store,
                                           const AngSettings& current) {
    CANGSettingsDlg dialog(platform, current);
    if (dialog.doModal() != IDOK) {
        return std::nullopt;
    }
    const AngSettings& s = dialog.settings();
    store.setInt(settings::kAngZone, s.zone);
    store.setNumber(settings::kAngDX, s.params.dx);
    store.setNumber(settings::kAngDY, s.params.dy);
    store.setNumber(settings::kAngDZ, s.params.dz);
    store.setNumber(settings::kAngRX, s.params.rx);
    store.setNumber(settings::kAngRY, s.params.ry);
    store.setNumber(settings::kAngRZ, s.params.rz);
    store.setNumber(settings::kAngM, s.params.m);
    return s;
}

}  // namespace korimba
