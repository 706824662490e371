#pragma once

#include <vector>

#include "fileconv/dialog/kml_writer.h"
#include "mapsheets/grid_reference.h"
#include "platform/dialog.h"
#include "settings/settings.h"

// "Grid Reference" (dialog 139): pick a map sheet by series, area and name, read its extent in
// degrees, metres and grid reference digits, show or save its outline as KML, and turn a
// six-digit grid reference on it into an easting and northing ("Use this grid ref").

namespace korimba {

namespace grid_ref {
constexpr int kDialogId = 139;
constexpr int kCoordinateSystem = 1047;
constexpr int kSeries = 1052;
constexpr int kArea = 1041;
constexpr int kSheet = 1042;
constexpr int kFind = 1046;
constexpr int kLatitudeRange = 1050;
constexpr int kLongitudeRange = 1051;
constexpr int kShowInViewer = 1057;
constexpr int kSaveKml = 1058;
constexpr int kEastingRange = 1044;
constexpr int kNorthingRange = 1045;
constexpr int kEastingGridRefRange = 1048;
constexpr int kNorthingGridRefRange = 1049;
constexpr int kGridRef = 1043;
}  // namespace grid_ref

DialogTemplate gridRefDialogTemplate();

// What "GE" and "SV" need: the writer, and the settings and grid shifts that move the outline to
// GDA94 (read when pressed).
struct MapSheetKmlServices {
    KmlWriter& kml;
    const SettingsStore& settings;
    GridShifter* gridShifter;
};

class CGridRefDlg : public Dialog {
  public:
    // The lookup's series and sheet are shown first; its position, projection zone, current
    // sheet and texts change as the user works.
    CGridRefDlg(Platform& platform, GridRefLookup& lookup, MapSheetKmlServices kml);

    void onInit() override;
    void onCommand(int id, ControlEvent event) override;

  private:
    void readControls();
    void showValues();
    void fillAreaList();
    void fillSheetList(int area);
    void showSheet();
    void seriesChanged();
    void areaChanged();
    void find();
    void useGridRef();
    void exportOutline(bool toViewer);

    GridRefLookup& lookup_;
    MapSheetKmlServices kml_;
    std::vector<int> entrySheets_;  // the sheet index of each entry of the sheet list
};

}  // namespace korimba
