#pragma once

#include <optional>

#include "geodesy/datums.h"
#include "platform/dialog.h"
#include "settings/settings.h"

// The ANG settings, dialog 150: the Australian National Grid zone and the seven transformation
// parameters, typed or computed from three test points (dialog 153).

namespace korimba {

DialogTemplate angSettingsDialogTemplate();

// The Australian National Grid zone (1 to 8) and the parameters of its datum shift.
struct AngSettings {
    int zone = 8;
    HelmertParams params;
};

class CANGSettingsDlg : public Dialog {
  public:
    static constexpr int kDialogId = 150;
    static constexpr int kZone = 1059;
    static constexpr int kDx = 1058;
    static constexpr int kDy = 1060;
    static constexpr int kDz = 1061;
    static constexpr int kRx = 1062;
    static constexpr int kRy = 1063;
    static constexpr int kRz = 1065;
    static constexpr int kM = 1064;
    static constexpr int kFromTestPoints = 1066;
    // The zones of the grid, 5 degrees of longitude each from 113.5 E.
    static constexpr int kFirstZone = 1;
    static constexpr int kLastZone = 8;

    CANGSettingsDlg(Platform& platform, const AngSettings& current);

    void onInit() override;
    // OK reads and checks every field (the zone an integer 1 to 8, the parameters numbers) and
    // ends the dialog; a refused field keeps it open. "Compute shift params from test points"
    // reads the fields and, when dialog 153 ends with OK, takes its DX, DY and DZ with the
    // rotations and scale set to 0.
    void onCommand(int id, ControlEvent event) override;

    // After OK: the values the user settled on.
    const AngSettings& settings() const { return settings_; }

  private:
    bool readFields();
    void showFields();

    AngSettings settings_;
};

// The "s" command of the main window: opens the ANG settings with the window's zone and
// parameters. On OK writes ANGZone and the seven "%f" parameter texts to section ANGParams and
// returns the new settings; on Cancel changes nothing and returns nothing.
std::optional<AngSettings> editAngSettings(Platform& platform, SettingsStore& store,
                                           const AngSettings& current);

}  // namespace korimba
