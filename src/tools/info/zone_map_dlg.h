#pragma once

#include "platform/dialog.h"

// The "Datums and UTM zones" window (dialog 137): which datum to use where, the UTM zones, the
// signs of latitudes and longitudes, and a map of Australia's zones. Modeless: the main window
// builds it when it is first asked for and shows it on request; OK, Escape and the close box
// hide it again, keeping its place on the screen.

namespace korimba {

namespace zonemap {
constexpr int kDialogId = 137;
constexpr int kMap = 1000;
constexpr int kMapFrame = 1001;
}  // namespace zonemap

DialogTemplate datumsAndZonesDialogTemplate();

class CShowZoneMap : public Dialog {
  public:
    explicit CShowZoneMap(Platform& platform);

    void onCommand(int id, ControlEvent event) override;
    void onClose() override;
};

}  // namespace korimba
