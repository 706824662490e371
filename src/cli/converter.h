#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/pipeline.h"
#include "conversion/proj_pipeline.h"
#include "conversion/session.h"
#include "fileconv/delimited.h"
#include "grids/geoid.h"
#include "text/outcome.h"

// korimba-convert: options, and the conversion of one input line into one output line.

namespace korimba::cli {

struct OptionTable;

// --file: a delimited file converted into another, or into a KML document, by the engine of the
// window's "Convert file". Field numbers count from 1; what is not given is guessed as the dialog
// guesses it.
struct FileOptions {
    std::string input;
    std::string output;
    std::optional<DelimiterKind> delimiter;
    std::optional<int> headerLines;
    // The dialog's two coordinate lists: easting and northing, or latitude and longitude.
    std::optional<std::pair<int, int>> fields;
    std::optional<int> heightField;
    std::optional<int> nameField;
    std::optional<int> descriptionField;
    std::optional<int> altitudeField;
    std::optional<bool> swap;
    std::optional<bool> namesFromHeader;
    std::optional<bool> progress;  // none: on when standard error is a terminal
    int heightDecimals = 3;
    // GIS files (see gisfiles/gis_conversion.h): the OGR driver of the output, when not the one
    // of its extension; and whether --from was given, for the layers whose file names no
    // coordinate system (a GIS input's own system needs no --from).
    std::string format;
    bool fromGiven = false;
};

// The epochs --epoch takes, as decimal years.
constexpr double kEarliestEpoch = 1900.0;
constexpr double kLatestEpoch = 2200.0;

struct Options {
    DatumId from = DatumId::GDA94;
    DatumId to = DatumId::GDA94;
    CoordType in = CoordType::EastingNorthing;
    CoordType out = CoordType::EastingNorthing;
    int zone = 56;
    bool autoZone = false;
    int isgSubZone = 1;
    bool southern = true;
    std::optional<double> epoch;  // the caller's today when not given
    bool itrf2008 = false;
    bool gridShift = false;
    int angZone = 8;
    HelmertParams angParams;
    bool heights = false;
    HeightType heightIn = HeightType::EllipsoidalHeight;
    HeightType heightOut = HeightType::EllipsoidalHeight;
    bool ausGeoid98 = false;
    std::optional<int> decimals;
    bool dmsSymbols = false;    // --dms-style symbols: dms and dm written as 33°52′04.12300″S
    int threads = 0;            // --threads: 0 for the cores the process may run on
    bool verbose = false;       // tell the route of the first converted line
    bool projPipeline = false;  // print the conversion as a PROJ pipeline instead
    std::optional<FileOptions> file;
    bool help = false;
    bool version = false;
    bool listCrs = false;  // --list-crs: print the coordinate systems taken by EPSG code
};

// The value of --in and --out that names a coordinate type: "en", "dms", "dm" or "dd".
const char* typeName(CoordType type);

// Parses the arguments (without the program name): the options, or a BadOption fault whose
// subject is the option refused and whose message is one line naming it.
Outcome<Options> parseOptions(const std::vector<std::string>& args);

// korimba-convert's options (see cli/option_table.h), from which its --help comes and against
// which its manual page and bash completion are checked.
const OptionTable& convertOptionTable();

// The text of --help: the usage synopsis and the option list from the table, then notes on the
// tool as a whole and the exit statuses.
std::string usage();

// The coordinate systems --from and --to take by EPSG code, one line each: the code, the name,
// the datum, the type (en or dd) and the zone ("-" for a system without zones), separated by tabs.
std::string crsListText();

// The EPSG codes of the options' two ends, where the dataset has them: "EPSG:28356 (GDA94 / MGA
// zone 56) -> EPSG:7844 (GDA2020)", an end without one given as "ISG (no EPSG code)"; empty when
// neither end has a code. An easting and northing with --auto-zone has none, its zone following
// each point.
std::string crsCodesOfEnds(const Options& options);

// What --verbose tells of the epoch of a conversion with a leg that depends on it (to or from
// WGS84): "epoch 2020.500 (--epoch)", or "epoch 2026.997, today's date (--epoch YEAR converts at
// another)" when no --epoch was given; empty for a conversion whose legs do not depend on it.
std::string epochTold(const Options& options, double todayEpoch);

// The pipeline's settings of the options; todayEpoch when they give no epoch.
ConversionSettings conversionSettingsOf(const Options& options, double todayEpoch);

// The PROJ pipeline of the options' conversion (see conversion/proj_pipeline.h). Each grid file is
// named in the first of the folders that holds it, as the conversion reads it; a missing one is
// named in the first folder.
ProjPipeline projPipelineOf(const Options& options, const GridFolders& folders, double todayEpoch);

// Input comes as a stream of unknown length: the first lines read only the geoid nodes they
// interpolate (about a microsecond a lookup more than nodes in memory, but no whole load, which
// takes about 0.2 s and 280 MB for a full-size grid); past this many lookups a grid is loaded
// whole, which costs a long input at most about 10 ms more than loading it at the start.
constexpr long kOnDemandGeoidLookups = 10000;

// The session of a run of korimba-convert, in either mode: grid shifts with --grid-shift, the
// geoid read on demand for the first kOnDemandGeoidLookups lookups, each warning told once through
// messages. With --grid-shift, the grid files the conversion needs that are missing or damaged
// are told at once.
std::unique_ptr<Session> openSession(const Options& options, const GridFolders& folders,
                                     MessageSink messages);

// Converts lines one at a time with fixed options, with the grid shifts and the geoid of a
// session; what goes wrong with their files is told through the session.
class LineConverter {
  public:
    // todayEpoch is the epoch used when the options give none (the caller reads the clock).
    LineConverter(const Options& options, Session& session, double todayEpoch = 2000.0);
    // The same with a session of its own (openSession) on the folders, or one folder.
    LineConverter(const Options& options, const GridFolders& folders, MessageSink messages,
                  double todayEpoch = 2000.0);
    LineConverter(const Options& options, const std::string& programFolder, MessageSink messages,
                  double todayEpoch = 2000.0);

    // Converts one line (without its line end) into out. Blank lines and comments are copied,
    // without a carriage return at the end; the text after the values the line needs (extra
    // columns) follows the converted values as the line has it; with --auto-zone an easting and
    // northing come after their zone and band ("56H"). Returns false when the line cannot be read
    // (out then holds "*" for each value, then the extra columns where they were found, and
    // error says what was wrong) or its height cannot be converted (out holds "*" for the height;
    // error is empty when the geoid file was missing or damaged, which the sink has told once
    // already).
    bool convertLine(std::string_view line, std::string& out, std::string& error);
    // The same, the line's output appended to out (without a line end): a writer of many lines
    // collects them in one buffer.
    bool appendLine(std::string_view line, std::string& out, std::string& error);

    // The route of the first line converted ("AGD66 -> GDA94: NTv2 grid AGD66_Australia.gsb"),
    // empty before any.
    const std::string& firstRoute() const { return firstRoute_; }

  private:
    LineConverter(const Options& options, std::unique_ptr<Session> session, double todayEpoch);

    struct Input {
        double latitude = 0.0;  // geographic input, degrees
        double longitude = 0.0;
        double easting = 0.0;  // grid input
        double northing = 0.0;
        double height = 0.0;
        std::string_view rest;  // the extra columns, copied to the output line
        int zone = 0;           // the zone given before an easting (--auto-zone), 0 for none
    };
    bool parse(std::string_view line, Input& input, std::string& error) const;
    void format(const ConvertedPoint& point, bool heightFailed, std::string& out) const;
    void failed(std::string_view rest, std::string& out) const;

    std::unique_ptr<Session> ownSession_;  // when made with folders
    Options options_;
    ConversionSettings settings_;
    ConversionSettings lineSettings_;  // the settings in the zone of the line converting
    GridProjection inputProjection_;   // the input datum's, in the zone of the options
    Session& session_;
    ConversionPipeline pipeline_;
    std::string firstRoute_;
    bool routeTaken_ = false;
    bool zoneTold_;  // --auto-zone: each easting and northing after its zone and band
};

}  // namespace korimba::cli
