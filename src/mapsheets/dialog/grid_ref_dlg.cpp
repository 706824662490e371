#include "mapsheets/dialog/grid_ref_dlg.h"

#include "mapsheets/dialog/find_map_sheet_dlg.h"
#include "platform/dialog_template.h"
#include "text/ascii_case.h"

namespace korimba {

using namespace grid_ref;

DialogTemplate gridRefDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Grid Reference", 273, 166);
    auto label = [&](const std::string& text, int x, int y, int width = 78) {
        addControl(t, IDC_STATIC, ControlKind::Label, text, {x, y + 2, width, 8});
    };
    auto icon = [&](int id, const std::string& text, int x, int y, const std::string& resource,
                    const std::string& tooltip) {
        ControlTemplate& c = addControl(t, id, ControlKind::PushButton, text, {x, y, 18, 16});
        c.icon = resource;
        c.tooltip = tooltip;
    };
    label("Coordinate system:", 7, 7);
    addControl(t, kCoordinateSystem, ControlKind::ReadOnlyEdit, "", {88, 7, 112, 12});
    addControl(t, IDOK, ControlKind::DefaultButton, "Use this grid ref", {206, 6, 60, 14});
    label("Map series:", 7, 23);
    addControl(t, kSeries, ControlKind::DropDownList, "", {88, 23, 112, 12});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Close", {206, 22, 60, 14});
    label("Area:", 7, 39);
    addControl(t, kArea, ControlKind::DropDownList, "", {88, 39, 112, 12});
    label("Map sheet:", 7, 55);
    addControl(t, kSheet, ControlKind::DropDownList, "", {88, 55, 112, 12});
    addControl(t, kFind, ControlKind::PushButton, "Find", {206, 54, 60, 14});
    label("Latitude range:", 7, 75);
    addControl(t, kLatitudeRange, ControlKind::ReadOnlyEdit, "", {88, 75, 112, 12});
    icon(kShowInViewer, "GE", 206, 73, "143", "Show the map sheet in Google Earth");
    icon(kSaveKml, "SV", 228, 73, "145", "Save the map sheet to a Google Earth KML file");
    label("Longitude range:", 7, 91);
    addControl(t, kLongitudeRange, ControlKind::ReadOnlyEdit, "", {88, 91, 112, 12});
    label("Easting range:", 7, 111);
    addControl(t, kEastingRange, ControlKind::ReadOnlyEdit, "", {88, 111, 70, 12});
    label("Grid ref range:", 164, 111, 56);
    // Two labels read "Grid ref range:", so both fields are named explicitly.
    addControl(t, kEastingGridRefRange, ControlKind::ReadOnlyEdit, "", {222, 111, 44, 12})
        .accessibleName = "Easting grid ref range";
    label("Northing range:", 7, 127);
    addControl(t, kNorthingRange, ControlKind::ReadOnlyEdit, "", {88, 127, 70, 12});
    label("Grid ref range:", 164, 127, 56);
    addControl(t, kNorthingGridRefRange, ControlKind::ReadOnlyEdit, "", {222, 127, 44, 12})
        .accessibleName = "Northing grid ref range";
    label("6 digit grid reference:", 7, 147, 90);
    addControl(t, kGridRef, ControlKind::Edit, "", {100, 147, 50, 12});
    return t;
}

CGridRefDlg::CGridRefDlg(Platform& platform, GridRefLookup& lookup, MapSheetKmlServices kml)
    : Dialog(platform, gridRefDialogTemplate()), lookup_(lookup), kml_(kml) {}

void CGridRefDlg::onInit() {
    std::vector<std::string> names;
    for (const MapSeries& s : lookup_.catalogue.series) {
        names.push_back(s.name);
    }
    view().setItems(kSeries, names);
    setSelection(kSeries, lookup_.series);
    setText(kGridRef, lookup_.texts.gridRef);
    fillAreaList();
    view().setFocus(kGridRef);
}

void CGridRefDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::SelectionChanged) {
        if (id == kSeries) {
            seriesChanged();
        } else if (id == kArea) {
            areaChanged();
        } else if (id == kSheet) {
            showSheet();
        }
        return;
    }
    if (event != ControlEvent::Clicked) {
        return;
    }
    switch (id) {
        case kFind:
            find();
            return;
        case kShowInViewer:
        case kSaveKml:
            exportOutline(id == kShowInViewer);
            return;
        case IDOK:
            useGridRef();
            return;
        default:
            Dialog::onCommand(id, event);
    }
}

void CGridRefDlg::readControls() {
    lookup_.texts.gridRef = text(kGridRef);
    const int entry = selection(kSheet);
    if (entry >= 0 && entry < static_cast<int>(entrySheets_.size())) {
        lookup_.sheet = entrySheets_[entry];
    }
}

void CGridRefDlg::showValues() {
    const GridRefTexts& t = lookup_.texts;
    setText(kCoordinateSystem, t.coordinateSystem);
    setText(kLatitudeRange, t.latitudeRange);
    setText(kLongitudeRange, t.longitudeRange);
    setText(kEastingRange, t.eastingRange);
    setText(kNorthingRange, t.northingRange);
    setText(kEastingGridRefRange, t.eastingGridRefRange);
    setText(kNorthingGridRefRange, t.northingGridRefRange);
    setText(kGridRef, t.gridRef);
}

void CGridRefDlg::fillAreaList() {
    const MapSeries& series = lookup_.catalogue.series[lookup_.series];
    view().setItems(kArea, series.areas);
    const int area = lookup_.hasSheet() ? lookup_.currentSheet().area : 0;
    setSelection(kArea, area);
    fillSheetList(area);
}

void CGridRefDlg::fillSheetList(int area) {
    const MapSeries& series = lookup_.catalogue.series[lookup_.series];
    std::vector<std::string> names;
    entrySheets_.clear();
    int current = -1;
    for (int i = 0; i < static_cast<int>(series.sheets.size()); ++i) {
        if (series.sheets[i].area != area) {
            continue;
        }
        if (i == lookup_.sheet) {
            current = static_cast<int>(entrySheets_.size());
        }
        entrySheets_.push_back(i);
        names.push_back(series.sheets[i].name);
    }
    view().setItems(kSheet, names);
    if (current < 0 && !entrySheets_.empty()) {
        current = 0;
        lookup_.sheet = entrySheets_[0];
    }
    setSelection(kSheet, current);
    showSheet();
}

void CGridRefDlg::showSheet() {
    readControls();
    describeCurrentSheet(lookup_);
    showValues();
}

void CGridRefDlg::seriesChanged() {
    readControls();
    const int series = selection(kSeries);
    if (series < 0 || series >= static_cast<int>(lookup_.catalogue.series.size())) {
        return;
    }
    lookup_.series = series;
    lookup_.sheet = 0;
    lookup_.currentAreaText = text(kArea);
    if (!lookup_.freeChoice && !locateSheetInSeries(lookup_, series)) {
        message(kNoSheetInSeriesMessage, MessageButtons::Ok, MessageIcon::Warning);
    }
    fillAreaList();
}

void CGridRefDlg::areaChanged() {
    readControls();
    fillSheetList(selection(kArea));
}

void CGridRefDlg::find() {
    readControls();
    CFindMapSheetDlg prompt(platform());
    if (prompt.doModal() != IDOK) {
        return;
    }
    const std::string search = asciiUppercase(prompt.searchText());
    const std::vector<std::string> entries = view().items(kSheet);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (asciiUppercase(entries[i]).find(search) != std::string::npos) {
            setSelection(kSheet, static_cast<int>(i));
            showSheet();
            return;
        }
    }
    message(sheetNotFoundMessage(search), MessageButtons::Ok, MessageIcon::Warning);
}

void CGridRefDlg::useGridRef() {
    readControls();
    const Status read = gridRefToEastNorth(lookup_, lookup_.texts.gridRef);
    if (read) {
        endDialog(IDOK);
        return;
    }
    message(read.fault().message, MessageButtons::Ok, MessageIcon::Warning);
    view().setFocus(kGridRef);
}

void CGridRefDlg::exportOutline(bool toViewer) {
    readControls();
    if (!lookup_.hasSheet()) {
        return;
    }
    const MapSheet& sheet = lookup_.currentSheet();
    const MapSheetOutline outline{sheet.name,
                                  lookup_.catalogue.areaName(lookup_.series, lookup_.sheet),
                                  sheet.north,
                                  sheet.south,
                                  sheet.east,
                                  sheet.west,
                                  std::to_string(lookup_.zone)};
    const MapSheetDatumOptions datum = mapSheetDatumOptions(kml_.settings, kml_.gridShifter);
    if (toViewer) {
        kml_.kml.exportMapSheetToViewer(outline, datum);
    } else {
        kml_.kml.saveMapSheetKml(outline, datum);
    }
}

}  // namespace korimba
