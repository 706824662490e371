#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "fileconv/dialog/kml_writer.h"
#include "fileconv/gis_files.h"
#include "main_window/main_window_state.h"
#include "platform/dialog.h"
#include "tools/info/zone_map_dlg.h"

// The main window, dialog 102: its template, the enabling, visibility and layout rules, and
// the commands of its controls.

namespace korimba {

DialogTemplate korimbaDialogTemplate();

class CKorimbaDlg : public Dialog {
  public:
    CKorimbaDlg(Platform& platform, SettingsStore& settings, GeoidGrids& geoid,
                GridShifter* gridShifter);

    // Makes a grid shifter of its own for each further thread of a file conversion; without
    // one, the threads take turns at the window's shifter.
    void setShifterFactory(std::function<std::unique_ptr<GridShifter>()> factory) {
        newShifter_ = std::move(factory);
    }
    // Where the GIS files (GeoPackage, shapefile, GeoJSON, FlatGeobuf, GPX) of the Convert File
    // dialog and the GPX saves come from: the module that holds GDAL, loaded at first use.
    // Without one, the window offers no GIS files.
    void setGisFiles(GisFilesSource source) { gisFiles_ = std::move(source); }

    void onInit() override;
    void onCommand(int id, ControlEvent event) override;
    bool onKey(DialogKey key) override;
    void onClose() override;

    MainWindowState& state() { return state_; }
    const MainWindowState& state() const { return state_; }

    // Reads every field of the panel with its checks (false after a failed check was shown);
    // shows the panel.
    bool readPanel();
    // A degrees field of the DMS or DM rows: an integer within the row's range (-90 to 90 for
    // latitudes, -180 to 180 for longitudes), refused with that range's message otherwise.
    bool readDegrees(int id, std::string& degrees);
    // A number field of the panel by the strict field rule (the whole text a finite number),
    // within low to high when they are given; refused with "Enter a number." or the range's
    // message otherwise.
    bool readNumberField(int id, double& value);
    bool readNumberField(int id, double low, double high, double& value);
    // typedField, when given, is the edit the user is typing in: its text is left as typed.
    void showPanel(int typedField = 0);

    // The rules of the window's controls.
    void enableInputFields(CoordType type);
    void enableOutputFields(bool on);
    void applyInputDatumRules();
    void applyOutputDatumRules();
    void updateHeightRows();
    void applyLayout();
    void applyPointAndPolylineButtons();

    // Where an official map sheet index is looked for (by default the user's settings folder,
    // then the program folder); tests set their own.
    void setOfficialIndexPaths(std::vector<std::string> paths) {
        officialIndexPaths_ = std::move(paths);
    }

    // Commands.
    void convert();
    // recomputeInput with the field enabling; false when it was refused.
    bool recompute(CoordType source);

  private:
    void applyZoneRule();
    // The conversion and the route of the last conversion as the tooltip of the output panel.
    void showRoute();
    void setTopoMapEnabled(bool considerType);
    void applyIsgAndEpochRules();
    void inputTypeChanged();
    void outputTypeChanged();
    void eastingOrNorthingEdited(int id);
    void copy();
    void paste();
    void swap();
    void toggleLayout();
    void toggleKeepOnTop();
    // "+", "-" and "Clear": the output position onto the polyline, the last vertex off, all off.
    void editPolyline(int id);
    // "GE", "SV" and the polyline's "SV" and "GEM": the output position or the polyline as KML,
    // or from the "SV" buttons as GPX.
    void exportKml(int id);
    // The GPX save of positions on the given datums, one for each, with the window's GIS files
    // and its conversion settings as they stand now.
    GpxSaving gpxSaving(std::vector<DatumId> datums);
    void preferences();
    void topoMap();
    void convertFile();
    void angSettings();
    // linksActive: each address opens its document; otherwise (the help key) plain text.
    void about(bool linksActive);
    void askToClose();

    // refuseAloud: a refused step shows the message of the field it came from.
    MainWindowServices services(bool refuseAloud = true);
    static std::string fieldMessage(int id);
    void refuseField(int id, const std::string& text = "");
    // The control of an input field that a step of the state refuses.
    static int controlOf(InputField field);

    SettingsStore& settings_;
    GeoidGrids& geoid_;
    GridShifter* gridShifter_;
    std::function<std::unique_ptr<GridShifter>()> newShifter_;
    GisFilesSource gisFiles_;
    MainWindowState state_;
    KmlWriter kml_;         // holds the point counter of this window
    CShowZoneMap zoneMap_;  // modeless, its window built when "i" first shows it
    std::vector<std::string> officialIndexPaths_;
    std::vector<std::string> gridFolders_;  // where grid files are looked for
};

}  // namespace korimba
