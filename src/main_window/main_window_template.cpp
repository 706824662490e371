/*
 * Describes the main window as data: each control's id, kind, text, place and starting flags, with
 * nothing drawn or computed. One function fills a single template from top to bottom through small
 * local helpers that append to it. A second pass then finds controls by id and gives them
 * accessible names, so it has to run after the last control is added. The input panel stands on
 * the left, the output panel on the right with the polyline group under it, and the general
 * commands along the bottom.
 */
#include "main_window/korimba_dlg.h"

#include <utility>

#include "main_window/main_window_ids.h"

namespace korimba {

using namespace mw;

namespace {

// The list index is cast straight to CoordType when the panel is read and back when it is shown,
// so the items must stand in the order of that enum's values. Both panels use this one list.
const std::vector<std::string> kCoordTypeItems = {
    "Easting and Northing", "Degrees, minutes, seconds", "Degrees, minutes", "Decimal degrees"};
// Cast to HeightType by index, under the same rule of order as the coordinate types.
const std::vector<std::string> kHeightItems = {"Ellipsoid", "AHD"};
// Cast to Hemisphere by index; swapping the two texts would reverse the meaning of the choice.
const std::vector<std::string> kHemisphereItems = {"Southern hemisphere", "Northern hemisphere"};

constexpr int kEditHeight = 12;
constexpr int kListHeight = 12;
// Four units less than a field, so a label is placed 2 units lower to share its centre line: the
// Datum label at y 17 and its list at y 15 are both centred on 21.
constexpr int kLabelHeight = 8;

}  // namespace

DialogTemplate korimbaDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Korimba", 395, 261);
    t.minimizeBox = true;
    t.icon = "128";
    t.windowMenu = {{kAboutCommand, "&About Korimba..."}};
    // Hands back a pointer into the template so that the caller can set further properties. Each
    // use below is done with the pointer before the next control is added; keeping one longer
    // would rely on the list of controls not moving its elements as it grows.
    auto add = [&t](int id, ControlKind kind, const std::string& text, int x, int y, int w, int h) {
        return &addControl(t, id, kind, text, {x, y, w, h});
    };
    auto label = [&](int id, const std::string& text, int x, int y, int w = 36) {
        add(id, ControlKind::Label, text, x, y, w, kLabelHeight);
    };
    auto edit = [&](int id, int x, int y, int w, bool disabled = false) {
        add(id, ControlKind::Edit, "", x, y, w, kEditHeight)->disabled = disabled;
    };
    // Read-only and disabled are separate properties: the zone text and the grid reference digits
    // cannot be typed in yet are not disabled, while the output easting, northing and angle fields
    // start as both.
    auto readOnly = [&](int id, int x, int y, int w, bool disabled = false) {
        add(id, ControlKind::ReadOnlyEdit, "", x, y, w, kEditHeight)->disabled = disabled;
    };
    auto list = [&](int id, int x, int y, int w, const std::vector<std::string>& items) {
        add(id, ControlKind::DropDownList, "", x, y, w, kListHeight)->items = items;
    };
    // Returns the control so that a flag can be set on the same statement, as in ->hidden = true.
    // An icon or tooltip left out stays an empty string.
    auto button = [&](int id, const std::string& text, int x, int y, int w, int h,
                      const std::string& icon = "", const std::string& tooltip = "") {
        ControlTemplate* c = add(id, ControlKind::PushButton, text, x, y, w, h);
        c->icon = icon;
        c->tooltip = tooltip;
        return c;
    };

    // Input coordinates
    add(kInputGroup, ControlKind::GroupBox, "Input coordinates", 5, 3, 183, 208);
    // Labels under IDC_STATIC share one id and cannot be told apart by it. A label that has to be
    // reached by id needs one of its own, as the zone label has.
    label(IDC_STATIC, "Datum", 10, 17);
    // The selected index becomes a DatumId by a plain cast, so datumListTexts has to list the
    // datums in the order of that enum. The output list takes the same texts.
    list(kInputDatum, 49, 15, 56, datumListTexts());
    // Starts where the datum list ends (49 + 56 = 105). It is hidden at first, like its twin in
    // the output panel: both datums start as GDA94, and the button edits settings of ANG.
    button(kAngInput, "s", 105, 14, 16, 14, "149",
           "Edit settings for historical ANG coordinate system")
        ->hidden = true;
    label(kZoneLabel, "Zone", 128, 17, 20);
    edit(kZone, 151, 15, 15);
    // Lies on the same spot as the info button added next: the field covers x 169 to 184, the
    // button 167 to 183. Only one of them should be visible at a time, and at the start it is the
    // button.
    edit(kIsgSubZone, 169, 15, 15);
    // The edit helper returns nothing, so the field is reached as the last control added. This
    // line must directly follow its edit call, or it would hide another control; the hemisphere
    // list's tooltip is set the same way.
    t.controls.back().hidden = true;
    button(kInfo, "i", 167, 13, 16, 14, "144", "Show information about datums and zones");
    label(IDC_STATIC, "Coord type", 10, 34);
    list(kInCoordType, 49, 32, 115, kCoordTypeItems);
    button(kRecompute, "R", 167, 31, 16, 14, "148", "Recompute all input coordinates");
    label(IDC_STATIC, "Easting", 10, 51);
    edit(kInEasting, 49, 49, 53);
    readOnly(kInEastDigits, 105, 49, 22);
    button(kTopoMap, "Topo map", 130, 48, 43, 14, "",
           "Choose an Australian topographic map for grid reference (zones 47 to 57)");
    label(IDC_STATIC, "Northing", 10, 67);
    edit(kInNorthing, 49, 65, 53);
    readOnly(kInNorthDigits, 105, 65, 22);
    button(kPaste, "Paste", 165, 64, 18, 16, "177", "Paste coordinates");
    label(kInDmsLatLabel, "Latitude", 10, 84);
    // The angle fields of the input panel start disabled because the state's first input type is
    // easting and northing, whose two fields above start enabled.
    edit(kInDmsLatDeg, 49, 82, 20, true);
    edit(kInDmsLatMin, 72, 82, 20, true);
    edit(kInDmsLatSec, 95, 82, 40, true);
    label(kInDmsLonLabel, "Longitude", 10, 99);
    edit(kInDmsLonDeg, 49, 97, 20, true);
    edit(kInDmsLonMin, 72, 97, 20, true);
    edit(kInDmsLonSec, 95, 97, 40, true);
    label(kInDmLatLabel, "Latitude", 10, 117);
    edit(kInDmLatDeg, 49, 114, 20, true);
    edit(kInDmLatMin, 71, 114, 63, true);
    label(kInDmLonLabel, "Longitude", 10, 132);
    edit(kInDmLonDeg, 49, 130, 20, true);
    edit(kInDmLonMin, 71, 130, 63, true);
    label(kInDdLatLabel, "Latitude", 10, 148);
    edit(kInDdLat, 49, 146, 85, true);
    label(kInDdLonLabel, "Longitude", 10, 164);
    edit(kInDdLon, 49, 162, 85, true);
    label(kInHeightTypeLabel, "Height type", 10, 179);
    list(kInHeightType, 49, 177, 85, kHeightItems);
    label(kInHeightLabel, "Height", 10, 194);
    // A height goes with a position in whichever coordinate type, so this field is enabled from
    // the start, unlike the angle fields.
    edit(kInHeight, 49, 192, 85);
    label(kInMetresLabel, "metres", 136, 194, 24);

    // Between the groups
    button(kExpand, "<<", 193, 7, 20, 16, "", "Expand or shrink this dialog");
    button(kPrefs, "Prefs", 193, 24, 20, 16, "161", "Preferences");
    button(kSwap, "<->", 193, 41, 20, 16, "", "Swap coordinate systems");
    ControlTemplate* ok = button(IDOK, "-->", 191, 86, 25, 21, "142", "Compute output coordinates");
    // The button helper makes plain push buttons, so the kind is changed afterwards. The default
    // button is the one the Enter key presses.
    ok->kind = ControlKind::DefaultButton;

    // Output coordinates
    add(kOutputGroup, ControlKind::GroupBox, "Output coordinates", 219, 3, 167, 208);
    label(IDC_STATIC, "Datum", 224, 17);
    list(kOutputDatum, 267, 15, 56, datumListTexts());
    button(kAngOutput, "s", 324, 14, 16, 14, "149",
           "Edit settings for historical ANG coordinate system")
        ->hidden = true;
    // The output panel has no zone field to type in: one zone serves both panels, and here it is
    // only shown as text.
    readOnly(kZoneText, 346, 15, 36);
    label(IDC_STATIC, "Coord type", 224, 34);
    list(kOutCoordType, 267, 32, 115, kCoordTypeItems);
    label(IDC_STATIC, "Easting", 224, 51);
    readOnly(kOutEasting, 267, 49, 87, true);
    button(kCopy, "Copy", 363, 47, 18, 16, "157", "Copy active coordinates to clipboard");
    label(IDC_STATIC, "Northing", 224, 67);
    readOnly(kOutNorthing, 267, 65, 87, true);
    label(kOutDmsLatLabel, "Latitude", 224, 84);
    readOnly(kOutDmsLatDeg, 267, 82, 20, true);
    readOnly(kOutDmsLatMin, 290, 82, 20, true);
    readOnly(kOutDmsLatSec, 314, 82, 40, true);
    label(kOutDmsLonLabel, "Longitude", 224, 99);
    readOnly(kOutDmsLonDeg, 267, 97, 20, true);
    readOnly(kOutDmsLonMin, 290, 97, 20, true);
    readOnly(kOutDmsLonSec, 314, 97, 40, true);
    label(kOutDmLatLabel, "Latitude", 224, 117);
    readOnly(kOutDmLatDeg, 268, 114, 20, true);
    readOnly(kOutDmLatMin, 290, 114, 63, true);
    label(kOutDmLonLabel, "Longitude", 224, 132);
    readOnly(kOutDmLonDeg, 268, 130, 20, true);
    readOnly(kOutDmLonMin, 290, 130, 63, true);
    // This button and the two below in the same column start disabled, since outputValid is false
    // until a conversion has given a position to use.
    button(kShowInViewer, "GE", 363, 128, 18, 16, "143", "Show location in Google Earth")
        ->disabled = true;
    label(kOutDdLatLabel, "Latitude", 224, 148);
    readOnly(kOutDdLat, 267, 146, 85, true);
    button(kSavePoint, "SV", 363, 144, 18, 16, "145", "Save location to Google Earth KML file")
        ->disabled = true;
    label(kOutDdLonLabel, "Longitude", 224, 164);
    readOnly(kOutDdLon, 267, 162, 85, true);
    button(kMaidenhead, "MH", 363, 160, 18, 16, "158",
           "Convert current lat/lon to Maidenhead Locator System")
        ->disabled = true;
    label(kOutHeightTypeLabel, "Height type", 224, 179);
    list(kOutHeightType, 267, 177, 85, kHeightItems);
    label(kOutHeightLabel, "Height", 224, 194);
    // An editable field, unlike the other output values. readPanel takes its number into the state
    // and refuses a text that is not one.
    edit(kOutHeight, 267, 192, 85);
    label(kOutMetresLabel, "metres", 354, 194, 24);

    // Polyline
    add(kPolylineGroup, ControlKind::GroupBox, "Polyline", 219, 212, 167, 28);
    // At the start there is no converted position to add and the polyline is empty, so there is
    // nothing to remove, clear, save or show either.
    button(kAddPoint, "+", 223, 221, 20, 14, "", "Add a point to the polyline")->disabled = true;
    button(kRemovePoint, "-", 247, 221, 20, 14, "", "Remove the last point from the polyline")
        ->disabled = true;
    button(kClearPolyline, "Clear", 271, 221, 27, 14, "", "Clear the polyline")->disabled = true;
    readOnly(kPolylineCount, 303, 223, 33, true);
    button(kSavePolyline, "SV", 340, 221, 20, 14, "145", "Save the polyline as a KML file")
        ->disabled = true;
    button(kPolylineViewer, "GEM", 364, 221, 20, 14, "143", "Show the polyline in Google Earth")
        ->disabled = true;

    // Bottom row
    list(kHemisphere, 7, 243, 84, kHemisphereItems);
    t.controls.back().tooltip =
        "Choose northern or southern hemisphere depending on your area of interest";
    // Its place stays free while it is hidden: x 93 to 120, between the hemisphere list ending at
    // 91 and the next button at 122.
    button(kEpoch, "Epoch", 93, 242, 27, 14, "",
           "Choose the date for time-dependent coordinate conversions")
        ->hidden = true;
    button(kConvertUnits, "Convert units", 122, 242, 46, 14, "",
           "Convert distances between metric and imperial units");
    button(kZones, "Zones", 170, 242, 32, 14);
    ControlTemplate* top = add(kKeepOnTop, ControlKind::CheckBox, "Keep on top", 205, 244, 52, 10);
    top->tooltip =
        "Keep this window on top of all others even when focus changes to another window";
    button(kConvertFile, "Convert file", 260, 242, 46, 14, "",
           "Convert coordinates in a file using current settings");
    button(kMore, "More...", 309, 242, 38, 14);
    button(kAbout, "About", 350, 242, 36, 14);

    // Names for assistive tools: by panel, then row, then part. Buttons and check boxes are
    // named by their tooltips or texts.
    const std::pair<int, const char*> names[] = {
        {kInputDatum, "Input datum"},
        {kOutputDatum, "Output datum"},
        {kInCoordType, "Input coordinate type"},
        {kOutCoordType, "Output coordinate type"},
        {kInHeightType, "Input height type"},
        {kOutHeightType, "Output height type"},
        {kZone, "Input zone"},
        {kIsgSubZone, "ISG sub-zone"},
        {kZoneText, "Output zone"},
        {kInEasting, "Input easting"},
        {kInNorthing, "Input northing"},
        {kInEastDigits, "Input easting grid reference"},
        {kInNorthDigits, "Input northing grid reference"},
        {kOutEasting, "Output easting"},
        {kOutNorthing, "Output northing"},
        {kInHeight, "Input height"},
        {kOutHeight, "Output height"},
        {kPolylineCount, "Polyline points"},
        {kHemisphere, "Hemisphere"},
    };
    // The result of find is used without a check, so each id in the table has to belong to a
    // control added above.
    for (const auto& [id, name] : names)
        t.find(id)->accessibleName = name;
    // The angle rows of both panels.
    struct AngleRow {
        // Control ids, with 0 for a part the row does not have. Minutes of 0 mark a decimal
        // degrees row, whose single field stands under degrees.
        int degrees, minutes, seconds;
        const char* name;
    };
    // The DM rows carry "DM" in their names because their degrees would otherwise be called "Input
    // latitude degrees", just like those of the DMS rows. The decimal rows need no such mark, as
    // the loop adds "decimal degrees" to them.
    const AngleRow rows[] = {
        {kInDmsLatDeg, kInDmsLatMin, kInDmsLatSec, "Input latitude"},
        {kInDmsLonDeg, kInDmsLonMin, kInDmsLonSec, "Input longitude"},
        {kOutDmsLatDeg, kOutDmsLatMin, kOutDmsLatSec, "Output latitude"},
        {kOutDmsLonDeg, kOutDmsLonMin, kOutDmsLonSec, "Output longitude"},
        {kInDmLatDeg, kInDmLatMin, 0, "Input latitude DM"},
        {kInDmLonDeg, kInDmLonMin, 0, "Input longitude DM"},
        {kOutDmLatDeg, kOutDmLatMin, 0, "Output latitude DM"},
        {kOutDmLonDeg, kOutDmLonMin, 0, "Output longitude DM"},
        {kInDdLat, 0, 0, "Input latitude"},
        {kInDdLon, 0, 0, "Input longitude"},
        {kOutDdLat, 0, 0, "Output latitude"},
        {kOutDdLon, 0, 0, "Output longitude"},
    };
    for (const AngleRow& r : rows) {
        const std::string row = r.name;
        // Tested first, since a decimal row has one field only: kInDdLat becomes "Input latitude
        // decimal degrees". Without the continue, the lines below would look up a control with id
        // 0.
        if (r.minutes == 0) {
            t.find(r.degrees)->accessibleName = row + " decimal degrees";
            continue;
        }
        t.find(r.degrees)->accessibleName = row + " degrees";
        t.find(r.minutes)->accessibleName = row + " minutes";
        // A DM row ends here with two names, "Input latitude DM degrees" and "Input latitude DM
        // minutes"; a DMS row gets a third.
        if (r.seconds != 0)
            t.find(r.seconds)->accessibleName = row + " seconds";
    }
    return t;
}

}  // namespace korimba
