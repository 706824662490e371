// One point, every front end: the main window (on the scripted platform), korimba-convert reading
// standard input, korimba-convert --file, and the file engine of the window's Convert File
// dialog, each given the same point with the same settings, must show the same texts wherever
// they show the same thing, and tell the same warnings where they tell them at all.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/converter.h"
#include "conversion/session.h"
#include "fileconv/file_conversion.h"
#include "fileconv/input_guess.h"
#include "geodesy/itrf.h"
#include "grids/ntv2/ntv2.h"
#include "grids/proj_grid_shift.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using namespace mw;
using testing::TempFolder;

// The date of the scripted platform, and so the epoch of every conversion here.
constexpr int kYear = 2026;
constexpr int kDayOfYear = 364;
constexpr const char* kPrefix = "korimba-convert: ";

// What a grid or geoid file folder holds for a case.
enum class Files { None, Agd66Grid, DamagedAgd66Grid };

struct Case {
    Case(const char* what_, DatumId from_, DatumId to_, CoordType in_, CoordType out_,
         std::vector<std::string> typed_, int decimals_, bool gridShift_ = false,
         Files files_ = Files::None)
        : what(what_),
          from(from_),
          to(to_),
          in(in_),
          out(out_),
          typed(std::move(typed_)),
          decimals(decimals_),
          gridShift(gridShift_),
          files(files_) {}

    // The same case with other files in its folder.
    Case withFiles(Files other) const {
        Case c = *this;
        c.files = other;
        return c;
    }

    const char* what;
    DatumId from;
    DatumId to;
    CoordType in;
    CoordType out;
    // The typed values, as the window's fields take them: easting and northing; degrees,
    // minutes and seconds of the latitude, then of the longitude; degrees and minutes of each;
    // or latitude and longitude.
    std::vector<std::string> typed;
    // korimba-convert's --decimals and the engine's decimals; the window's decimals setting
    // follows (eastings and northings: the same; seconds: half the lat/lon decimals).
    int decimals;
    bool gridShift = false;
    Files files = Files::None;
    std::string height;  // an ellipsoidal height to convert, "" for none
    HeightType heightOut = HeightType::EllipsoidalHeight;
};

// What one front end showed for a case: its output values split into the window's fields
// (empty when it refused the point), and what it told the user, in order.
struct Shown {
    std::vector<std::string> values;
    std::string height;
    std::vector<std::string> told;
};

using testing::readText;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> splitAt(const std::string& text, const char* separators) {
    std::vector<std::string> out;
    std::string part;
    for (const char c : text + separators[0]) {
        if (std::strchr(separators, c) != nullptr) {
            if (!part.empty()) {
                out.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

// korimba-convert's lines on standard error without the program's name in front.
std::vector<std::string> toldOnStandardError(const std::string& err) {
    std::vector<std::string> out;
    for (const std::string& line : lines(err)) {
        out.push_back(line.rfind(kPrefix, 0) == 0 ? line.substr(std::strlen(kPrefix)) : line);
    }
    return out;
}

// The same number as the window writes it: no trailing zeros after the point.
std::string withoutTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos) {
        return text;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// The values of one side of the point joined as a field of the type: "D M S" for the angle
// forms, the number itself otherwise.
std::vector<std::string> sides(const Case& c) {
    const std::size_t half = c.typed.size() / 2;
    std::string first;
    std::string second;
    for (std::size_t k = 0; k < half; ++k) {
        first += (k > 0 ? " " : "") + c.typed[k];
        second += (k > 0 ? " " : "") + c.typed[half + k];
    }
    return {first, second};
}

std::string epochText() {
    char buffer[32];
    const double epoch = conversionEpoch(EpochChoice{}, kYear, kDayOfYear);
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, epoch);
    return std::string(buffer, r.ptr);
}

// A folder with the case's files and a copy of korimba-convert, which finds its grid files
// beside itself and nowhere else.
class CaseFolder {
  public:
    explicit CaseFolder(const Case& c) {
        std::filesystem::copy_file(KORIMBA_CONVERT_PATH, dir.file("korimba-convert"));
        if (c.files == Files::Agd66Grid) {
            // A shift of 4.5" north and 3" east (the file stores longitudes positive west)
            // over the whole continent.
            testing::TestGridFile f;
            f.subGrids.push_back(
                testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
                    return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};
                }));
            testing::writeBytes(dir.file(kAgd66GridFile), testing::ntv2Bytes(f));
        } else if (c.files == Files::DamagedAgd66Grid) {
            testing::writeText(dir.file(kAgd66GridFile), std::string(200, 'x'));
        }
    }
    std::string program() const {
        return "env XDG_DATA_HOME='" + dir.file("none/") + "' XDG_DATA_DIRS='" + dir.file("none/") +
               "' '" + dir.file("korimba-convert") + "'";
    }
    TempFolder dir;
};

// A grid end whose zone --zone gives (korimba-convert refuses an option that the conversion
// does not use).
bool hasZone(DatumId datum, CoordType type) {
    return type == CoordType::EastingNorthing && datum != DatumId::ANG &&
           datum != DatumId::NZGD49 && datum != DatumId::NZGD2000;
}

std::string options(const Case& c) {
    std::string o = std::string("--from ") + datumName(c.from) + " --to " + datumName(c.to) +
                    " --in " + cli::typeName(c.in) + " --out " + cli::typeName(c.out) + " --decimals " +
                    std::to_string(c.decimals);
    if (hasZone(c.from, c.in) || hasZone(c.to, c.out)) {
        o += " --zone 56";
    }
    if (c.from == DatumId::WGS84 || c.to == DatumId::WGS84) {
        o += std::string(" --epoch ") + epochText();
    }
    if (c.gridShift) {
        o += " --grid-shift";
    }
    if (!c.height.empty()) {
        o += std::string(" --height-in ellipsoid --height-out ") +
             (c.heightOut == HeightType::AhdHeight ? "ahd" : "ellipsoid");
    }
    return o;
}

// The values of an output line or field list, split into the window's fields: the parts of
// each angle, the easting and northing, or the latitude and longitude; the height apart.
void splitOutput(const Case& c, const std::vector<std::string>& parts, Shown& shown) {
    std::vector<std::string> values = parts;
    if (!c.height.empty() && !values.empty()) {
        shown.height = values.back();
        values.pop_back();
    }
    // korimba-convert writes "*" for each value it could not give.
    for (const std::string& v : values) {
        if (v == "*") {
            return;
        }
    }
    shown.values = values;
}

// The point as one line of text: "E N", "lat lon", or "D M S, D M S" and "D M, D M".
std::string pointLine(const Case& c) {
    const std::vector<std::string> s = sides(c);
    const bool angles = isGeographic(c.in) && c.in != CoordType::DecimalDegrees;
    return s[0] + (angles ? ", " : " ") + s[1];
}

// The point on standard input, on as many lines as asked; what was written for the first.
Shown throughStandardInput(const Case& c, const CaseFolder& folder, std::size_t times = 1) {
    std::string line = pointLine(c);
    if (!c.height.empty()) {
        line += " " + c.height;
    }
    std::string input;
    for (std::size_t k = 0; k < times; ++k) {
        input += line + "\n";
    }
    testing::writeText(folder.dir.file("stdin"), input);
    const std::string command = folder.program() + " " + options(c) + " < '" +
                                folder.dir.file("stdin") + "' > '" + folder.dir.file("stdout") +
                                "' 2> '" + folder.dir.file("stderr") + "'";
    EXPECT_NE(std::system(command.c_str()), -1);
    Shown shown;
    const std::vector<std::string> out = lines(readText(folder.dir.file("stdout")));
    EXPECT_EQ(out.size(), times);
    if (!out.empty()) {
        splitOutput(c, splitAt(out[0], " ,"), shown);
    }
    shown.told = toldOnStandardError(readText(folder.dir.file("stderr")));
    return shown;
}

// The input file of a case: one line, the coordinate fields and the height, comma separated.
std::string writeInputFile(const Case& c, const CaseFolder& folder) {
    const std::vector<std::string> s = sides(c);
    std::string line = s[0] + "," + s[1];
    if (!c.height.empty()) {
        line += "," + c.height;
    }
    const std::string path = folder.dir.file("in.csv");
    testing::writeText(path, line + "\n");
    return path;
}

// A converted file's one line split into the window's fields; the line as read when it was
// written so.
void readOutputFile(const Case& c, const std::string& path, Shown& shown) {
    const std::vector<std::string> out = lines(readText(path));
    if (out.size() != 1) {
        return;
    }
    const std::vector<std::string> typedLine =
        lines(readText(path.substr(0, path.rfind('/') + 1) + "in.csv"));
    if (!typedLine.empty() && out[0] == typedLine[0]) {
        return;  // written as read: nothing converted
    }
    splitOutput(c, splitAt(out[0], ", "), shown);
}

Shown throughFileOption(const Case& c, const CaseFolder& folder) {
    const std::string input = writeInputFile(c, folder);
    const std::string output = folder.dir.file("out.csv");
    std::string o = options(c) + " --file '" + input + "' --output '" + output +
                    "' --delimiter comma --header-lines 0 --height-decimals " +
                    std::to_string(c.decimals);
    if (!c.height.empty()) {
        o += " --height-field 3";
    }
    const std::string command =
        folder.program() + " " + o + " > /dev/null 2> '" + folder.dir.file("stderr") + "'";
    EXPECT_NE(std::system(command.c_str()), -1);
    Shown shown;
    readOutputFile(c, output, shown);
    shown.told = toldOnStandardError(readText(folder.dir.file("stderr")));
    return shown;
}

// The window's settings for a case.
void presetWindow(const Case& c, MemorySettingsStore& store) {
    store.setInt(settings::kAutoComputeZone, 0);
    store.setInt(settings::kInputZone, 56);
    store.setInt(settings::kUseGridShift, c.gridShift ? 1 : 0);
    const bool grid = c.out == CoordType::EastingNorthing;
    const int latLon = c.out == CoordType::DegMinSec ? 2 * c.decimals : c.decimals;
    store.setInt(settings::kEastNorthDecPlaces, grid || !c.height.empty() ? c.decimals : 3);
    store.setInt(settings::kLatLonDecPlaces, grid ? 7 : latLon);
    store.setInt(settings::kShowHeightFields, c.height.empty() ? 0 : 1);
    store.setInt(settings::kFromHeightType, 0);
    store.setInt(settings::kToHeightType, static_cast<int>(c.heightOut));
}

std::vector<int> inputFields(CoordType t) {
    switch (t) {
        case CoordType::EastingNorthing:
            return {kInEasting, kInNorthing};
        case CoordType::DegMinSec:
            return {kInDmsLatDeg, kInDmsLatMin, kInDmsLatSec,
                    kInDmsLonDeg, kInDmsLonMin, kInDmsLonSec};
        case CoordType::DegMin:
            return {kInDmLatDeg, kInDmLatMin, kInDmLonDeg, kInDmLonMin};
        case CoordType::DecimalDegrees:
            break;
    }
    return {kInDdLat, kInDdLon};
}

std::vector<int> outputFields(CoordType t) {
    switch (t) {
        case CoordType::EastingNorthing:
            return {kOutEasting, kOutNorthing};
        case CoordType::DegMinSec:
            return {kOutDmsLatDeg, kOutDmsLatMin, kOutDmsLatSec,
                    kOutDmsLonDeg, kOutDmsLonMin, kOutDmsLonSec};
        case CoordType::DegMin:
            return {kOutDmLatDeg, kOutDmLatMin, kOutDmLonDeg, kOutDmLonMin};
        case CoordType::DecimalDegrees:
            break;
    }
    return {kOutDdLat, kOutDdLon};
}

// The window and, from it, the Convert File dialog's engine: one session for both, as the
// program opens it, its warnings shown in message boxes.
struct WindowRun {
    Shown window;
    Shown engine;
    std::string pastedInto;  // the first input field after a paste
};

std::vector<std::string> messagesFrom(const ScriptedPlatform& platform, std::size_t first) {
    std::vector<std::string> out;
    for (std::size_t k = first; k < platform.messages.size(); ++k) {
        out.push_back(platform.messages[k].text);
    }
    return out;
}

// The file engine's caller: every invalid line goes on, as korimba-convert answers.
struct GoingOnHost : FileConversionHost {
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates&) override {
        return InvalidLineAnswer::ContinueAndKeepChecking;
    }
    void tell(const std::string& message) override { told.push_back(message); }
    std::vector<std::string> told;
};

// How the point goes into the window: typed into its fields, or pasted as one line.
enum class Entry { Typed, Pasted };

WindowRun throughWindow(const Case& c, const CaseFolder& folder, Entry entry = Entry::Typed) {
    ScriptedPlatform platform;
    MemorySettingsStore store;
    presetWindow(c, store);
    SessionSetup files;
    files.folders = {folder.dir.path()};
    files.gridShifts = true;
    files.telling = Telling::EachTime;
    Session session(files, [&platform](const std::string& text) {
        platform.messageBox(text, "Korimba", MessageButtons::Ok, MessageIcon::Warning);
    });
    CKorimbaDlg window(platform, store, session.geoid(), session.shifter());
    window.setOfficialIndexPaths({});
    window.create();
    ScriptedDialogView* v = platform.viewOf(kDialogId);
    WindowRun run;
    if (v == nullptr) {
        ADD_FAILURE() << "no main window";
        return run;
    }
    EXPECT_TRUE(v->choose(kInputDatum, static_cast<int>(c.from)));
    EXPECT_TRUE(v->choose(kOutputDatum, static_cast<int>(c.to)));
    EXPECT_TRUE(v->choose(kInCoordType, static_cast<int>(c.in)));
    EXPECT_TRUE(v->choose(kOutCoordType, static_cast<int>(c.out)));
    if (entry == Entry::Pasted) {
        platform.clipboard = pointLine(c);
        EXPECT_TRUE(v->click(kPaste));
        run.pastedInto = v->text(inputFields(c.in)[0]);
    } else {
        const std::vector<int> in = inputFields(c.in);
        for (std::size_t k = 0; k < in.size(); ++k) {
            EXPECT_TRUE(v->type(in[k], c.typed[k])) << in[k];
        }
    }
    if (!c.height.empty()) {
        EXPECT_TRUE(v->type(kInHeight, c.height));
    }
    const std::size_t before = platform.messages.size();
    v->key(DialogKey::Enter);
    run.window.told = messagesFrom(platform, before);
    // Only a conversion that was made shows its output (the panel keeps what it showed).
    if (window.state().outputValid) {
        const std::vector<int> out = outputFields(c.out);
        for (const int id : out) {
            run.window.values.push_back(v->text(id));
        }
        if (!c.height.empty()) {
            run.window.height = v->text(kOutHeight);
        }
    }

    // Convert File with the window's conversion, as its command hands it to the dialog.
    FileConversionSetup setup;
    setup.inputPath = writeInputFile(c, folder);
    setup.delimiter = DelimiterKind::Comma;
    setup.fieldCount = c.height.empty() ? 2 : 3;
    const XYFields xy = xyFromLists(c.in, 0, 1);
    setup.xField = FieldChoice::number(xy.x);
    setup.yField = FieldChoice::number(xy.y);
    if (!c.height.empty()) {
        setup.heightField = FieldChoice::number(2);
        setup.heightShown = true;
    }
    setup.decimalPlaces = c.decimals;
    setup.heightDecimals = store.getInt(settings::kEastNorthDecPlaces);
    setup.swapOutputOrder = defaultSwapOutputOrder(c.in, c.out);
    setup.initialised = true;
    FileConversion conversion;
    conversion.settings = conversionSettings(window.state(), store, kYear, kDayOfYear);
    conversion.inputType = window.state().activeInputType;
    conversion.outputType = window.state().outputType;
    GoingOnHost host;
    const std::size_t beforeFile = platform.messages.size();
    const std::string output = folder.dir.file("engine.csv");
    convertFile(setup, conversion, output, host, {session.shifter(), &session.geoid()});
    readOutputFile(c, output, run.engine);
    run.engine.told = messagesFrom(platform, beforeFile);
    run.engine.told.insert(run.engine.told.end(), host.told.begin(), host.told.end());
    return run;
}

struct AllFrontEnds {
    std::string folder;  // where the grid and geoid files were looked for
    Shown window;
    Shown pasted;  // the window, the point pasted instead of typed
    Shown stream;
    Shown file;
    Shown engine;
};

// The four front ends on one folder of files.
AllFrontEnds throughAll(const Case& c) {
    const CaseFolder folder(c);
    AllFrontEnds all;
    all.folder = folder.dir.path();
    WindowRun w = throughWindow(c, folder);
    all.window = w.window;
    all.engine = w.engine;
    all.pasted = throughWindow(c, folder, Entry::Pasted).window;
    all.stream = throughStandardInput(c, folder);
    all.file = throughFileOption(c, folder);
    return all;
}

std::vector<std::string> withoutTrailingZeros(const std::vector<std::string>& values) {
    std::vector<std::string> out;
    for (const std::string& v : values) {
        out.push_back(withoutTrailingZeros(v));
    }
    return out;
}

// Cases that every front end converts, and whose texts agree: korimba-convert's two modes and
// the engine exactly ("%.*f" of the binary value), the window with its own "%.15g" of the value
// rounded to the same decimals, which differs only in dropping trailing zeros away from a tie.
// Every coordinate type goes in and comes out, and every datum is paired with GDA94 (the New
// Zealand datums only with each other, as the window allows).
constexpr CoordType kEn = CoordType::EastingNorthing;
constexpr CoordType kDms = CoordType::DegMinSec;
constexpr CoordType kDm = CoordType::DegMin;
constexpr CoordType kDd = CoordType::DecimalDegrees;

// clang-format off
const Case kAgreeing[] = {
    {"AGD66 to GDA94, en to dd", DatumId::AGD66, DatumId::GDA94, kEn, kDd,
     {"334567.891", "6251234.567"}, 9},
    {"AGD84 to GDA94, dms to en", DatumId::AGD84, DatumId::GDA94, kDms, kEn,
     {"-33", "52", "12.3456", "151", "12", "36.789"}, 3},
    {"GDA94 to GDA2020, dm to dms", DatumId::GDA94, DatumId::GDA2020, kDm, kDms,
     {"-33", "52.2057", "151", "12.6131"}, 4},
    {"GDA2020 to GDA94, dd to dm", DatumId::GDA2020, DatumId::GDA94, kDd, kDm,
     {"-33.8703", "151.2102"}, 6},
    {"GDA94 to ANG, dd to en (yards)", DatumId::GDA94, DatumId::ANG, kDd, kEn,
     {"-33.8703", "151.2102"}, 2},
    {"ANG to GDA94, en to dms", DatumId::ANG, DatumId::GDA94, kEn, kDms,
     {"421300.37", "815400.81"}, 3},
    {"GDA94 to ISG, dms to en", DatumId::GDA94, DatumId::ISG, kDms, kEn,
     {"-33", "52", "13", "151", "12", "37"}, 3},
    {"ISG to GDA94, en to dd", DatumId::ISG, DatumId::GDA94, kEn, kDd,
     {"319400.37", "1250700.81"}, 8},
    {"GDA94 to WGS84, en to dd at today's epoch", DatumId::GDA94, DatumId::WGS84, kEn, kDd,
     {"334567.891", "6251234.567"}, 9},
    {"WGS84 to GDA94, dd to dms", DatumId::WGS84, DatumId::GDA94, kDd, kDms,
     {"-33.8703", "151.2102"}, 5},
    {"NZGD2000 to NZGD49, dm to dd", DatumId::NZGD2000, DatumId::NZGD49, kDm, kDd,
     {"-41", "17.1234", "174", "46.5678"}, 8},
    {"AGD66 to GDA94 by its grid file", DatumId::AGD66, DatumId::GDA94, kDd, kDd,
     {"-33.8703", "151.2102"}, 9, true, Files::Agd66Grid},
    {"AGD66 to GDA94 by the formulas", DatumId::AGD66, DatumId::GDA94, kDd, kDd,
     {"-33.8703", "151.2102"}, 9},
    {"AGD66 to GDA94 outside the region (west of 0 degrees)", DatumId::AGD66, DatumId::GDA94,
     kDd, kDd, {"-33.5", "-20.25"}, 9},
};
// clang-format on

TEST(OnePointEveryFrontEnd, TextsAgreeWhereverTheFrontEndsShowTheSameThing) {
    for (const Case& c : kAgreeing) {
        SCOPED_TRACE(c.what);
        const AllFrontEnds all = throughAll(c);
        ASSERT_FALSE(all.stream.values.empty()) << "korimba-convert refused the point";
        EXPECT_EQ(all.stream.told, std::vector<std::string>{});
        EXPECT_EQ(all.file.values, all.stream.values);
        EXPECT_EQ(all.file.told, std::vector<std::string>{});
        EXPECT_EQ(all.engine.values, all.stream.values);
        EXPECT_EQ(all.engine.told, std::vector<std::string>{});
        EXPECT_EQ(all.window.values, withoutTrailingZeros(all.stream.values));
        EXPECT_EQ(all.window.told, std::vector<std::string>{});
        EXPECT_EQ(all.pasted.values, all.window.values);
        EXPECT_EQ(all.pasted.told, std::vector<std::string>{});
    }
}

// A grid file that moves the point, none, and a damaged one: with the file every front end
// shifts by it; without a usable file every one converts by the formulas, korimba-convert saying
// so once in either mode and in the same words, the window (and its Convert File) silently.
TEST(OnePointEveryFrontEnd, GridShiftWithAndWithoutItsFile) {
    const Case& withFile = kAgreeing[11];
    const Case& formulas = kAgreeing[12];
    const AllFrontEnds shifted = throughAll(withFile);
    const AllFrontEnds byFormulas = throughAll(formulas);
    ASSERT_FALSE(shifted.stream.values.empty());
    ASSERT_FALSE(byFormulas.stream.values.empty());
    EXPECT_NE(shifted.stream.values, byFormulas.stream.values);
    EXPECT_EQ(shifted.stream.told, std::vector<std::string>{});
    EXPECT_EQ(shifted.file.told, std::vector<std::string>{});

    const Case noFile = withFile.withFiles(Files::None);
    const AllFrontEnds fallback = throughAll(noFile);
    EXPECT_EQ(fallback.stream.values, byFormulas.stream.values);
    EXPECT_EQ(fallback.file.values, byFormulas.stream.values);
    EXPECT_EQ(fallback.engine.values, byFormulas.stream.values);
    EXPECT_EQ(fallback.window.values, byFormulas.window.values);
    // korimba-convert names the folders it searched.
    const std::vector<std::string> told = {
        fallback.folder + kAgd66GridFile + " does not exist (looked for in " + fallback.folder +
        " and " + fallback.folder +
        "none/korimba/); converting by the formulas instead of the grid shift"};
    EXPECT_EQ(fallback.stream.told, told);
    EXPECT_EQ(fallback.file.told, told);
    EXPECT_EQ(fallback.window.told, std::vector<std::string>{});
    EXPECT_EQ(fallback.engine.told, std::vector<std::string>{});

    // A damaged file, in korimba-convert's two modes: the reader's reason in place of "does not
    // exist". (Not through the window here: PROJ keeps the grids it opened for the whole process,
    // by file name, and this test process has opened a sound file of the same name above; the
    // window opens one session for its life.)
    const Case damaged = withFile.withFiles(Files::DamagedAgd66Grid);
    const CaseFolder folder(damaged);
    const Shown stream = throughStandardInput(damaged, folder);
    const Shown file = throughFileOption(damaged, folder);
    EXPECT_EQ(stream.values, byFormulas.stream.values);
    EXPECT_EQ(file.values, byFormulas.stream.values);
    const std::vector<std::string> toldDamaged = {
        folder.dir.file(kAgd66GridFile) + ": " + ntv2ErrorText(kNTv2InvalidNumOrec) +
        "; converting by the formulas instead of the grid shift"};
    EXPECT_EQ(stream.told, toldDamaged);
    EXPECT_EQ(file.told, toldDamaged);
}

// A tie: -33.125 is exact in binary, and so is its half-way place at 2 decimals. The window
// rounds halves away from zero (its height field, at 2 decimals, shows -33.13); korimba-convert
// in both modes and the file engine print C's "%.*f" of the binary value, which rounds this tie
// to even: -33.12 for the latitude and the height, 151.12 for the longitude. Those three agree
// with each other, the window with none of them here. The window's latitude and longitude keep
// their 4 decimals at the least (its setting goes no lower), so they show the point as typed.
TEST(OnePointEveryFrontEnd, RoundingTieAtTwoDecimals) {
    Case tie{"a tie", DatumId::GDA94, DatumId::GDA94, kDd, kDd, {"-33.125", "151.125"}, 2};
    tie.height = "-33.125";
    const AllFrontEnds all = throughAll(tie);
    const std::vector<std::string> binary = {"-33.12", "151.12"};
    EXPECT_EQ(all.stream.values, binary);
    EXPECT_EQ(all.stream.height, "-33.12");
    EXPECT_EQ(all.file.values, binary);
    EXPECT_EQ(all.file.height, "-33.12");
    EXPECT_EQ(all.engine.values, binary);
    EXPECT_EQ(all.engine.height, "-33.12");
    EXPECT_EQ(all.window.values, (std::vector<std::string>{"-33.125", "151.125"}));
    EXPECT_EQ(all.window.height, "-33.13");
    for (const Shown* s : {&all.window, &all.stream, &all.file, &all.engine}) {
        EXPECT_EQ(s->told, std::vector<std::string>{});
    }
}

// A value beyond the range of a double is no number in any front end: the window refuses the
// field, korimba-convert refuses the line, and a converted file keeps the line as read; none
// writes "inf".
TEST(OnePointEveryFrontEnd, ValueBeyondADoubleIsRefusedEverywhere) {
    const Case c{"1e400", DatumId::GDA94, DatumId::GDA2020, kDd, kDd, {"1e400", "151.125"}, 9};
    const AllFrontEnds all = throughAll(c);
    EXPECT_EQ(all.window.values, std::vector<std::string>{});
    EXPECT_EQ(all.window.told, std::vector<std::string>{"Enter a number."});
    // Pasted, the latitude that is no number leaves its field as it was (the window's start
    // position), and the window converts that with the pasted longitude.
    const CaseFolder folder(c);
    const WindowRun pasted = throughWindow(c, folder, Entry::Pasted);
    EXPECT_NE(pasted.pastedInto, "0");
    EXPECT_EQ(pasted.pastedInto.find("inf"), std::string::npos) << pasted.pastedInto;
    EXPECT_EQ(pasted.pastedInto.rfind("-33.", 0), 0u) << pasted.pastedInto;
    ASSERT_EQ(pasted.window.values.size(), 2u);
    EXPECT_EQ(pasted.window.values[1].rfind("151.125", 0), 0u) << pasted.window.values[1];
    EXPECT_EQ(all.stream.values, std::vector<std::string>{});
    EXPECT_EQ(all.stream.told, std::vector<std::string>{"line 1: not a number"});
    EXPECT_EQ(all.file.values, std::vector<std::string>{});
    EXPECT_EQ(all.file.told,
              std::vector<std::string>{"line 1: invalid input lat/lon: latitude not a number, "
                                       "longitude 151.125000; written as read"});
    EXPECT_EQ(all.engine.values, std::vector<std::string>{});
}

// A height to AHD without its geoid file: every front end names the same missing file with the
// same words, once. The window converts the position and keeps the height as typed; korimba-
// convert writes "*" for the height; a file is refused before its output is created.
TEST(OnePointEveryFrontEnd, MissingGeoidFileIsToldAlike) {
    Case c{"AHD", DatumId::GDA2020, DatumId::GDA2020, kDd, kDd, {"-33.8703", "151.2102"}, 3};
    c.height = "100";
    c.heightOut = HeightType::AhdHeight;
    const CaseFolder folder(c);
    const std::string missing = folder.dir.file(kAusGeoid2020File) + " does not exist";
    const WindowRun w = throughWindow(c, folder);
    const Shown stream = throughStandardInput(c, folder, 3);  // three lines, one message
    const Shown file = throughFileOption(c, folder);
    EXPECT_EQ(w.window.told, std::vector<std::string>{missing});
    EXPECT_EQ(w.window.height, "100");
    // korimba-convert names the folders it searched after the window's text.
    const std::string searched = missing + " (looked for in " + folder.dir.path() + " and " +
                                 folder.dir.file("none/korimba/") + ")";
    EXPECT_EQ(stream.told, std::vector<std::string>{searched});
    EXPECT_EQ(stream.height, "*");
    EXPECT_EQ(file.told, std::vector<std::string>{searched});
    EXPECT_FALSE(std::filesystem::exists(folder.dir.file("out.csv")));
    EXPECT_EQ(w.engine.told, std::vector<std::string>{missing});
    EXPECT_FALSE(std::filesystem::exists(folder.dir.file("engine.csv")));
}

}  // namespace
}  // namespace korimba
