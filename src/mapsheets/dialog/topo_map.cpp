#include "mapsheets/dialog/topo_map.h"

#include "fileconv/dialog/kml_writer.h"
#include "mapsheets/dialog/choose_map_dlg.h"
#include "mapsheets/dialog/grid_ref_dlg.h"
#include "mapsheets/grid_reference.h"
#include "mapsheets/official_index.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "Korimba";
constexpr std::size_t kMostIndexMessagesShown = 10;

// The problems found in an official index, told in one message box.
std::string indexProblemsText(const std::vector<std::string>& problems) {
    std::string text = "The map sheet index was not read in full:";
    for (std::size_t i = 0; i < problems.size() && i < kMostIndexMessagesShown; ++i) {
        text += "\n" + problems[i];
    }
    if (problems.size() > kMostIndexMessagesShown) {
        text += "\n... and " + std::to_string(problems.size() - kMostIndexMessagesShown) + " more.";
    }
    return text;
}

}  // namespace

std::optional<TopoMapResult> lookUpTopoMap(const TopoMapStart& start,
                                           const TopoMapServices& services) {
    Platform& platform = services.platform;
    GridRefLookup lookup;
    const CatalogueLoad load = loadMapSheetCatalogue(lookup.catalogue, start.officialIndexPaths);
    std::vector<std::string> problems;
    for (const Fault& fault : load.faults) {
        problems.push_back(fault.message);
    }
    if (!problems.empty()) {
        platform.messageBox(indexProblemsText(problems), kCaption, MessageButtons::Ok,
                            MessageIcon::Warning);
    }
    if (!load.built) {
        return std::nullopt;
    }

    lookup.easting = start.easting;
    lookup.northing = start.northing;
    lookup.projection = start.projection;
    lookup.positionZone = start.projection.zone;
    lookup.datumName = start.datumName;
    lookup.zone = start.zone;
    lookup.series = 0;
    lookup.texts.coordinateSystem = coordinateSystemText(start.datumName, start.zone);
    lookup.texts.gridRef = gridRefText(start.easting, start.northing);

    findSheetsAt(lookup);
    if (lookup.candidates.empty()) {
        platform.messageBox(kNoSheetsHereMessage, kCaption, MessageButtons::Ok,
                            MessageIcon::Warning);
    }
    std::vector<std::string> entries;
    for (const SheetCandidate& c : lookup.candidates) {
        entries.push_back(c.text);
    }
    entries.push_back(kChooseOwnMapEntry);
    CChooseMapDlg choose(platform, entries);
    if (choose.doModal() != IDOK || choose.chosen() < 0) {
        return std::nullopt;
    }
    const std::size_t chosen = static_cast<std::size_t>(choose.chosen());
    if (chosen >= lookup.candidates.size()) {
        lookup.series = 0;
        lookup.sheet = 0;
        lookup.freeChoice = true;
    } else {
        lookup.series = lookup.candidates[chosen].series;
        lookup.sheet = lookup.candidates[chosen].sheet;
        lookup.freeChoice = false;
    }

    const int notedZone = lookup.projection.zone;
    KmlWriter kml(platform);
    CGridRefDlg dialog(platform, lookup,
                       MapSheetKmlServices{kml, services.settings, services.gridShifter});
    if (dialog.doModal() != IDOK) {
        return std::nullopt;
    }
    TopoMapResult result;
    result.easting = lookup.easting;
    result.northing = lookup.northing;
    result.zone = lookup.projection.zone;
    result.zoneChanged = lookup.projection.zone != notedZone;
    return result;
}

}  // namespace korimba
