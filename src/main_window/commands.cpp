#include "main_window/korimba_dlg.h"

#include <algorithm>

#include "conversion/pipeline.h"
#include "conversion/point_text.h"
#include "fileconv/dialog/convert_file_dlg.h"
#include "grids/grid_folders.h"
#include "main_window/control_groups.h"
#include "main_window/main_window_ids.h"
#include "mapsheets/dialog/topo_map.h"
#include "mapsheets/official_index.h"
#include "platform/program_folder.h"
#include "settings/settings.h"
#include "text/number_text.h"
#include "tools/ang/ang_settings_dlg.h"
#include "tools/convergence/more_options_dlg.h"
#include "tools/info/about_dlg.h"
#include "tools/maidenhead/maidenhead_locator_dlg.h"
#include "tools/preferences/epoch_dlg.h"
#include "tools/preferences/preferences_dlg.h"
#include "tools/units/convert_units_dlg.h"
#include "tools/utm_zone/zone_tool_dlg.h"

namespace korimba {

using namespace mw;

CKorimbaDlg::CKorimbaDlg(Platform& platform, SettingsStore& settings, GeoidGrids& geoid,
                         GridShifter* gridShifter)
    : Dialog(platform, korimbaDialogTemplate()),
      settings_(settings),
      geoid_(geoid),
      gridShifter_(gridShifter),
      kml_(platform),
      zoneMap_(platform) {
    state_.inputEastNorthDecimals = settings_.getInt(settings::kEastNorthDecPlaces);
    state_.outputEastNorthDecimals = state_.inputEastNorthDecimals;
    state_.latLonDecimals = settings_.getInt(settings::kLatLonDecPlaces);
    officialIndexPaths_ =
        officialIndexPaths(userSettingsFolder(kSettingsOrganisation), programFolder());
    gridFolders_ = gridFileFolders(programFolder());
}

MainWindowServices CKorimbaDlg::services(bool refuseAloud) {
    MainWindowServices s{
        settings_,
        geoid_,
        gridShifter_,
        [this](const std::string& text) {
            message(text, MessageButtons::Ok, MessageIcon::Warning);
        },
        [this] {
            const LocalDate d = platform().today();
            return std::pair<int, int>(d.year, d.dayOfYear);
        },
        {},
        [this](const std::string& name) { return gridFileExists(gridFolders_, name); }};
    if (refuseAloud) {
        s.refuse = [this](InputField field, const std::string& message) {
            refuseField(controlOf(field), message);
        };
    }
    return s;
}

void CKorimbaDlg::onInit() {
    restoreState(state_, settings_);
    showPanel();  // the restored choices into the lists, before the rules read them
    view().setTopMost(state_.keepOnTop);
    applyInputDatumRules();
    applyOutputDatumRules();
    restoreZones(state_, settings_);  // after the datum rules, as stored
    applyPointAndPolylineButtons();
    if (!recomputeInput(state_, CoordType::EastingNorthing, services(false))) {
        // A saved position that gives no finite coordinates (written by hand, or by an older
        // build) would lock every command: start from the default position instead.
        state_.inEasting =
            readNumber(settings::kFromXS.textDefault, NumberLeniency::StrictField).value_or(0.0);
        state_.inNorthing =
            readNumber(settings::kFromYS.textDefault, NumberLeniency::StrictField).value_or(0.0);
        recomputeInput(state_, CoordType::EastingNorthing, services(false));
    }
    enableInputFields(state_.activeInputType);
    if (!state_.expanded) {
        applyLayout();
    }
    setText(kExpand, state_.expanded ? "<<" : ">>");
    showPanel();
}

bool CKorimbaDlg::recompute(CoordType source) {
    if (!recomputeInput(state_, source, services())) {
        return false;
    }
    enableInputFields(state_.activeInputType);
    return true;
}

void CKorimbaDlg::convert() {
    enableOutputFields(true);
    if (!readPanel()) {
        return;
    }
    const ConversionOutcome outcome = runConversion(state_, services());
    if (outcome == ConversionOutcome::Refused) {
        enableOutputFields(false);
        return;
    }
    enableInputFields(state_.activeInputType);
    if (outcome == ConversionOutcome::NewZealandRefused) {
        return;  // the conversion stops at the message: neither panel is shown again
    }
    applyPointAndPolylineButtons();
    showRoute();
    showPanel();
}

void CKorimbaDlg::showRoute() {
    const std::string text = conversionDescription(state_) + "\n" + state_.route;
    view().setToolTip(kOutputGroup, text);
    for (int id : kOutputFields)
        view().setToolTip(id, text);
}

void CKorimbaDlg::inputTypeChanged() {
    const CoordType previous = state_.activeInputType;
    if (!readPanel()) {
        return;
    }
    if (!recompute(previous)) {
        state_.inputType = previous;  // the list goes back to the type still in use
        showPanel();
        return;
    }
    enableInputFields(state_.inputType);
    showPanel();
    if (!state_.expanded) {
        applyLayout();
    }
}

void CKorimbaDlg::outputTypeChanged() {
    if (!readPanel()) {
        return;
    }
    if (!state_.expanded) {
        applyLayout();
    }
    showPanel();
}

void CKorimbaDlg::eastingOrNorthingEdited(int id) {
    if (isUnfinishedDecimal(text(id))) {
        enableOutputFields(false);  // not a number yet: no message while the user types on
        return;
    }
    const double before = id == kInEasting ? state_.inEasting : state_.inNorthing;
    if (!readPanel()) {
        return;
    }
    const double after = id == kInEasting ? state_.inEasting : state_.inNorthing;
    if (after == before) {
        return;  // a trailing point or the like: leave the text being typed alone
    }
    state_.inEastingDigits = gridRefDigits(state_.inEasting);
    state_.inNorthingDigits = gridRefDigits(state_.inNorthing);
    enableOutputFields(false);
    showPanel(id);
}

void CKorimbaDlg::copy() {
    if (!readPanel()) {
        return;
    }
    platform().setClipboardText(copyText(state_));
}

void CKorimbaDlg::paste() {
    const std::optional<std::string> text = platform().clipboardText();
    if (!text) {
        return;
    }
    // The tokens are counted by the coordinate type the list shows, before the panel is read:
    // a text with fewer than two changes nothing and says nothing.
    const auto type = static_cast<CoordType>(std::max(0, selection(kInCoordType)));
    const std::vector<std::string> tokens = pastedTokens(type, *text);
    if (tokens.size() < 2 || !readPanel()) {
        return;
    }
    if (pasteCoordinates(state_, tokens)) {
        enableOutputFields(false);  // the input position changed under the output
    }
    showPanel();
}

void CKorimbaDlg::swap() {
    if (!readPanel()) {
        return;
    }
    if (!swapCoordinateSystems(state_, services())) {
        return;
    }
    showPanel();  // the exchanged lists before the rules that read them
    // The datums changed as a change of either list changes them: their rules run, and the
    // output, still the last conversion's values under the new labels, is greyed.
    applyInputDatumRules();
    applyOutputDatumRules();
    enableInputFields(state_.inputType);
    if (!state_.expanded) {
        applyLayout();
    }
    showPanel();
}

void CKorimbaDlg::toggleLayout() {
    if (!readPanel()) {
        return;
    }
    state_.expanded = !state_.expanded;
    applyLayout();
    settings_.setFlag(settings::kExpandedMode, state_.expanded);
    setText(kExpand, state_.expanded ? "<<" : ">>");
    showPanel();
}

void CKorimbaDlg::toggleKeepOnTop() {
    if (!readPanel()) {
        return;
    }
    view().setTopMost(state_.keepOnTop);
    settings_.setFlag(settings::kKeepOnTop, state_.keepOnTop);
}

void CKorimbaDlg::editPolyline(int id) {
    if (!readPanel()) {
        return;
    }
    std::vector<GeoPoint>& points = state_.polyline;
    std::vector<DatumId>& datums = state_.polylineDatums;
    if (id == kAddPoint) {
        points.push_back({state_.out.latitude, state_.out.longitude});
        datums.push_back(state_.outDatum);
    } else if (id == kRemovePoint && !points.empty()) {
        points.pop_back();
        datums.pop_back();
    } else if (id == kClearPolyline) {
        points.clear();
        datums.clear();
    }
    applyPointAndPolylineButtons();
    showPanel();
}

void CKorimbaDlg::exportKml(int id) {
    if (id == kSavePolyline) {
        // The path written is not needed here.
        kml_.savePolyline(state_.polyline, gpxSaving(state_.polylineDatums));
        return;
    }
    if (id == kPolylineViewer) {
        kml_.exportPolylineToViewer(state_.polyline);
        return;
    }
    if (!readPanel()) {
        return;
    }
    if (id == kShowInViewer) {
        kml_.exportPointToViewer(state_.out.latitude, state_.out.longitude);
    } else {
        kml_.savePoint(state_.out.latitude, state_.out.longitude,
                       gpxSaving(std::vector<DatumId>{state_.outDatum}));
    }
}

GpxSaving CKorimbaDlg::gpxSaving(std::vector<DatumId> datums) {
    GpxSaving saving;
    saving.gisFiles = gisFiles_;
    const LocalDate d = platform().today();
    ConversionSettings settings = conversionSettings(state_, settings_, d.year, d.dayOfYear);
    settings.outputDatum = DatumId::WGS84;
    settings.heights.enabled = false;  // GPX takes the positions alone
    // The i-th position is on datums[i]; one on WGS84 is written as it is. Each other one goes
    // through the pipeline with the window's epoch, ITRF set and grid shift choice.
    saving.toWgs84 = [settings, datums = std::move(datums),
                      shifter = gridShifter_](const PolylinePoints& points) mutable {
        ConversionPipeline pipeline(shifter, nullptr, GeoidUse::EachLookup, ConversionRequest{});
        std::vector<GpxPoint> out;
        out.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const GeoPoint& p = points[i];
            const DatumId datum = datums[i];  // as many datums as positions, one for each
            if (datum == DatumId::WGS84) {
                out.push_back({p.latitude, p.longitude});
                continue;
            }
            settings.inputDatum = datum;
            const GeoPoint moved = pipeline.convert(settings, p, 0.0).position;
            out.push_back({moved.latitude, moved.longitude});
        }
        return out;
    };
    return saving;
}

void CKorimbaDlg::preferences() {
    const PreferencesOutcome r = runPreferencesCommand(platform(), settings_);
    if (!r.accepted) {
        return;
    }
    // The new decimals and options take effect at the next recompute or conversion.
    state_.inputEastNorthDecimals = r.eastNorthDecimals;
    state_.outputEastNorthDecimals = r.eastNorthDecimals;
    state_.latLonDecimals = r.latLonDecimals;
    if (r.showHeightFieldsChanged) {
        updateHeightRows();
        applyLayout();
    }
}

void CKorimbaDlg::angSettings() {
    if (const auto s = editAngSettings(platform(), settings_, {state_.angZone, state_.angParams})) {
        state_.angZone = s->zone;
        state_.angParams = s->params;
    }
}

void CKorimbaDlg::about(bool linksActive) {
    CAboutDlg about(platform(),
                    linksActive ? CAboutDlg::Links::Active : CAboutDlg::Links::Inactive);
    about.doModal();
}

void CKorimbaDlg::topoMap() {
    if (!readPanel() || !recompute(state_.activeInputType)) {
        return;
    }
    showPanel();
    const TopoMapStart start{state_.inEasting,
                             state_.inNorthing,
                             inputProjection(state_),
                             datumListText(state_.inputDatum),
                             state_.zone,
                             officialIndexPaths_};
    const std::optional<TopoMapResult> r =
        lookUpTopoMap(start, {platform(), settings_, gridShifter_});
    if (!r) {
        return;
    }
    // "Use this grid ref": the sheet's easting and northing (and zone) into the input panel,
    // then the conversion.
    if (r->zoneChanged) {
        state_.zone = r->zone;
        state_.zoneText = "Zone " + std::to_string(r->zone);
    }
    state_.inEasting = r->easting;
    state_.inNorthing = r->northing;
    state_.inEastingDigits = gridRefDigits(r->easting);
    state_.inNorthingDigits = gridRefDigits(r->northing);
    showPanel();
    convert();
}

void CKorimbaDlg::convertFile() {
    // The choices as the lists show them now (they need no check); the typed fields play no
    // part in a file's conversion.
    state_.inputDatum = static_cast<DatumId>(std::max(0, selection(kInputDatum)));
    state_.outputDatum = static_cast<DatumId>(std::max(0, selection(kOutputDatum)));
    state_.outputType = static_cast<CoordType>(std::max(0, selection(kOutCoordType)));
    state_.hemisphere = static_cast<Hemisphere>(std::max(0, selection(kHemisphere)));
    state_.inputHeightType = static_cast<HeightType>(std::max(0, selection(kInHeightType)));
    state_.outputHeightType = static_cast<HeightType>(std::max(0, selection(kOutHeightType)));
    if (mixesNewZealandDatums(state_)) {
        message(kNewZealandMessage, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    const LocalDate d = platform().today();
    ConvertFileContext c;
    c.conversion.settings = conversionSettings(state_, settings_, d.year, d.dayOfYear);
    c.conversion.inputType = state_.activeInputType;
    c.conversion.outputType = state_.outputType;
    c.description = conversionDescription(state_);
    c.services = {gridShifter_, &geoid_};
    c.services.newShifter = newShifter_;
    c.gisFiles = gisFiles_;
    runConvertFileCommand(platform(), c);
}

void CKorimbaDlg::askToClose() {
    if (message("Are you sure you want to close Korimba ?", MessageButtons::YesNo,
                MessageIcon::Question, "Close Korimba") == IDYES) {
        endDialog(IDCANCEL);
    }
}

void CKorimbaDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::TextChanged) {
        if (id == kInEasting || id == kInNorthing) {
            eastingOrNorthingEdited(id);
        } else if (id == kZone) {
            if (isUnfinishedInteger(text(kZone))) {
                enableOutputFields(false);
            } else if (readPanel()) {
                applyZoneRule();
                showPanel(kZone);
            }
        } else if (contains(kInputAngleEdits, id)) {
            enableOutputFields(false);
        }
        return;
    }
    if (event == ControlEvent::SelectionChanged) {
        switch (id) {
            case kInCoordType:
                inputTypeChanged();
                break;
            case kOutCoordType:
                outputTypeChanged();
                break;
            case kInputDatum:
                applyInputDatumRules();
                break;
            case kOutputDatum:
                applyOutputDatumRules();
                break;
            default:
                break;  // hemisphere and height types are read with the next command
        }
        return;
    }
    switch (id) {
        case IDOK:
            convert();
            break;
        case IDCANCEL:
            askToClose();
            break;
        case kRecompute:
            if (readPanel() && recompute(state_.activeInputType)) {
                showPanel();
            }
            break;
        case kSwap:
            swap();
            break;
        case kCopy:
            copy();
            break;
        case kPaste:
            paste();
            break;
        case kExpand:
            toggleLayout();
            break;
        case kKeepOnTop:
            toggleKeepOnTop();
            break;
        case kAddPoint:
        case kRemovePoint:
        case kClearPolyline:
            editPolyline(id);
            break;
        case kShowInViewer:
        case kSavePoint:
        case kSavePolyline:
        case kPolylineViewer:
            exportKml(id);
            break;
        case kMaidenhead:  // the output position as the window holds it
            maidenheadCommand(platform(), {state_.out.latitude, state_.out.longitude});
            break;
        case kConvertUnits: {
            CConvertUnitsDlg units(platform());
            units.doModal();
            break;
        }
        case kZones: {
            CZoneToolDlg zones(platform());
            zones.doModal();
            break;
        }
        case kPrefs:
            preferences();
            break;
        case kTopoMap:
            topoMap();
            break;
        case kConvertFile:
            convertFile();
            break;
        case kEpoch:
            runEpochCommand(platform(), state_.epoch);
            break;
        case kAngInput:
        case kAngOutput:
            angSettings();
            break;
        case kInfo:
            zoneMap_.showModeless();  // built at the first "i", then shown and hidden again
            break;
        case kMore: {
            // The output position as the window holds it; the panel is not read.
            CMoreOptionsDlg more(platform(), {state_.outEasting, state_.outNorthing,
                                              state_.out.latitude, state_.out.longitude});
            more.doModal();
            break;
        }
        case kAbout:
            about(true);
            break;
        default:
            if (id >= kAboutCommand && id <= kLastWindowMenuCommand) {
                about(true);  // the window menu's "About Korimba..."
            }
            break;
    }
}

bool CKorimbaDlg::onKey(DialogKey key) {
    switch (key) {
        case DialogKey::Enter:
            convert();
            return true;
        case DialogKey::Escape:
            askToClose();
            return true;
        case DialogKey::Help:
            about(false);  // the addresses as plain text
            return true;
    }
    return false;
}

void CKorimbaDlg::onClose() {
    endDialog(IDCANCEL);
}

}  // namespace korimba
