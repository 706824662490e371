#include "fileconv/file_conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <vector>

#include "conversion/point_input.h"
#include "conversion/point_text.h"
#include "fileconv/block_shifter.h"
#include "fileconv/kml_document.h"
#include "fileconv/line_reader.h"
#include "geodesy/angle_text.h"
#include "geodesy/grid_projection.h"
#include "text/ascii_case.h"
#include "text/number_text.h"

namespace korimba {

namespace {

// The KML pieces write to a stream; this one appends to the output's blocks.
class WriterStreamBuf : public std::streambuf {
  public:
    explicit WriterStreamBuf(BlockWriter& out) : out_(out) {}

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            out_.append(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        out_.append(std::string_view(s, static_cast<std::size_t>(n)));
        return n;
    }

  private:
    BlockWriter& out_;
};

// A number as korimba-convert writes it: C's "%.*f" of the binary value.
void appendFixed(BlockWriter& out, double value, int decimals) {
    char buffer[kNumberTextCapacity];
    out.append(std::string_view(
        buffer, writeNumberText(buffer, value, decimals, TextRounding::BinaryFixed)));
}

void appendInteger(BlockWriter& out, long long value) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(std::string_view(buffer, r.ptr - buffer));
}

// One converted coordinate in the text form of the output coordinate type: "D M S.ss",
// "D M.mm" or the plain number, with the given decimals.
void writeOutputValue(BlockWriter& out, double value, bool isLatitude, CoordType outputType,
                      int decimals) {
    // Seconds (or minutes) rounded to 60 carry into the minutes and degrees, as in the window.
    if (outputType == CoordType::DegMinSec) {
        const DegreesParts p = roundedDms(value, isLatitude, decimals);
        out.append(p.degrees);
        out.append(' ');
        appendInteger(out, p.minutes);
        out.append(' ');
        appendFixed(out, p.seconds, decimals);
        return;
    }
    if (outputType == CoordType::DegMin) {
        const DegreesMinutes m = roundedDm(value, isLatitude, decimals);
        out.append(m.degrees);
        out.append(' ');
        appendFixed(out, m.minutes, decimals);
        return;
    }
    appendFixed(out, value, decimals);
}

// The header line's name of a coordinate column, renamed when the conversion changes the kind
// of coordinate; the header's own text otherwise.
std::string_view headerName(std::string_view text, bool isX, const FileConversionSetup& setup,
                            const FileConversion& c) {
    const bool swap = setup.swapOutputOrder;
    const bool inGeo = isGeographic(c.inputType);
    const bool outGeo = isGeographic(c.outputType);
    if (inGeo && !outGeo) {
        return (isX != swap) ? "Easting" : "Northing";
    }
    if (!inGeo && outGeo) {
        return (isX != swap) ? "Longitude" : "Latitude";
    }
    return text;
}

bool kmlOutputSuitable(const FileConversion& c) {
    return isGeographic(c.outputType) && isKmlViewerDatum(c.settings.outputDatum);
}

bool sameIdentity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One conversion from the open input to the open output.
class Converter {
  public:
    Converter(const FileConversionSetup& setup, const FileConversion& conversion, bool kml,
              FileConversionHost& host, const FileConversionServices& services, BlockWriter& out)
        : setup_(setup),
          conversion_(conversion),
          settings_(conversion.settings),
          kml_(kml),
          host_(host),
          out_(out),
          streamBuf_(out),
          stream_(&streamBuf_),
          blockShifter_(services.shifter != nullptr && conversion.settings.allowGridShift
                            ? std::make_unique<BlockShifter>(*services.shifter, conversion.settings)
                            : nullptr),
          pipeline_(blockShifter_.get(), services.geoid, GeoidUse::KeptForRun),
          inputProjection_(projectionOf(conversion.settings, conversion.settings.inputDatum)) {
        // Heights convert only from a chosen height field.
        settings_.heights.enabled = setup.heightField.chosen();
        // Each line's height is corrected at the point's GDA2020 position.
        settings_.heights.atGda2020Position = true;
    }

    // Every line of the input; the outcome's status tells how it ended.
    FileConversionOutcome run(LineReader& reader) {
        if (kml_) {
            beginKmlDocument(stream_);
        }
        std::uint64_t nextReport = kProgressInterval;
        while (running() && readBlock(reader)) {
            if (blockShifter_ && blockShifter_->batches()) {
                shiftBlockAhead();
            }
            for (PendingLine& line : block_) {
                if (!running()) {
                    break;
                }
                if (line.bytesThrough >= nextReport) {
                    if (!host_.progress(line.bytesThrough)) {
                        cancel();
                        break;
                    }
                    nextReport = line.bytesThrough + kProgressInterval;
                }
                convertLine(line);
            }
        }
        const Status read = reader.status(setup_.inputPath);
        if (outcome_.status == FileConversionStatus::Completed && !read) {
            outcome_.status = read.fault().kind == FaultKind::LineTooLong
                                  ? FileConversionStatus::LineTooLong
                                  : FileConversionStatus::InputUnreadable;
            host_.tellAboutInput(read.fault().message);
        }
        if (kml_ && out_.ok()) {
            endKmlDocument(stream_);
        }
        return outcome_;
    }

    // Loads the geoid file that a height field needs, before anything is written: false when it
    // is missing or damaged (the geoid grids have told the user). The grid stays loaded for the
    // lines.
    bool geoidReady() {
        if (!settings_.heights.enabled) {
            return true;
        }
        ConversionSettings probe = settings_;
        probe.allowGridShift = false;
        return !pipeline_.convert(probe, kGeoidProbe, 0.0).heightFileFailed;
    }

  private:
    // Where the geoid is first looked up: inside every AUSGeoid grid.
    static constexpr GeoPoint kGeoidProbe{-25.0, 135.0};

    // A line read ahead in a block; a data line's coordinates may be read ahead too.
    struct PendingLine {
        std::size_t offset = 0;  // the text in block text
        std::size_t length = 0;
        bool inReader = false;           // a long line, left in the reader's buffer instead
        std::uint64_t bytesThrough = 0;  // input bytes up to the end of the line
        bool parsed = false;
        std::size_t aheadIndex = BlockShifter::kNotAhead;  // among the positions shifted ahead
        // Fields split ahead, in block fields: the first and how many.
        std::size_t firstField = 0;
        std::size_t fieldCount = 0;
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        GeoPoint position;  // on the input datum
    };
    // Lines go through in blocks, so that the grid shifts of a block can be made in one call.
    static constexpr std::size_t kBlockLines = 4096;
    static constexpr std::size_t kBlockBytes = 1 << 20;

    bool running() const { return outcome_.status == FileConversionStatus::Completed && out_.ok(); }

    bool readBlock(LineReader& reader) {
        block_.clear();
        blockText_.clear();
        blockFields_.clear();
        std::string_view line;
        while (block_.size() < kBlockLines && blockText_.size() < kBlockBytes &&
               reader.next(line)) {
            PendingLine p;
            p.offset = blockText_.size();
            p.length = line.size();
            p.bytesThrough = reader.bytesRead();
            if (blockText_.size() + line.size() > kBlockBytes) {
                // A long line ends the block without a copy: the reader keeps it until the next
                // line is read, after this block.
                p.inReader = true;
                readerLine_ = line;
                block_.push_back(p);
                break;
            }
            blockText_.append(line);
            block_.push_back(p);
        }
        return !block_.empty();
    }

    std::string_view textOf(const PendingLine& p) const {
        return p.inReader ? readerLine_ : std::string_view(blockText_).substr(p.offset, p.length);
    }

    // Reads the coordinates and height of a data line whose fields are split.
    void parse(PendingLine& p) {
        const CoordType inType = conversion_.inputType;
        // A field that is no coordinate reads as NaN, which the range checks refuse.
        constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
        p.x = readFileCoordinate(field(setup_.xField.field), inType).value_or(kNoNumber);
        p.y = readFileCoordinate(field(setup_.yField.field), inType).value_or(kNoNumber);
        if (setup_.heightField.chosen()) {
            p.height = readNumber(field(setup_.heightField.field), NumberLeniency::FileField)
                           .value_or(kNoNumber);
        }
        p.position = positionOf(inputProjection_, isGeographic(inType)
                                                      ? TypedPoint::latitudeLongitude(p.y, p.x)
                                                      : TypedPoint::eastingNorthing(p.x, p.y));
        p.parsed = true;
    }

    // The block's data lines read ahead and their grid shifts made in one call.
    void shiftBlockAhead() {
        positions_.clear();
        std::int64_t number = lineNumber_;
        for (PendingLine& p : block_) {
            if (p.length == 0) {
                number += number <= setup_.headerLineCount ? 1 : 0;
                continue;
            }
            if (number++ <= setup_.headerLineCount) {
                continue;
            }
            useFields(textOf(p));
            parse(p);
            p.firstField = blockFields_.size();
            p.fieldCount = fields_.size();
            blockFields_.insert(blockFields_.end(), fields_.begin(), fields_.end());
            p.aheadIndex = positions_.size();
            positions_.push_back(p.position);
        }
        blockShifter_->prepare(positions_);
    }

    // The fields of the line now converted: split now, or ahead with the block.
    void useFields(std::string_view line) {
        splitFields(line, setup_.delimiter, fields_);
        current_ = fields_.data();
        currentCount_ = fields_.size();
    }
    void useFields(const PendingLine& p) {
        current_ = blockFields_.data() + p.firstField;
        currentCount_ = p.fieldCount;
    }
    std::string_view field(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < currentCount_ ? current_[i]
                                                                     : std::string_view();
    }
    // The fields written for a line: as many as the first data line has, or more when this line
    // has more, so that nothing of it is dropped.
    int fieldsWritten() const {
        return std::max(setup_.fieldCount, static_cast<int>(currentCount_));
    }

    void cancel() {
        outcome_.status = FileConversionStatus::Cancelled;
        host_.tell(kConversionCancelled);
    }

    void convertLine(PendingLine& pending) {
        const std::string_view line = textOf(pending);
        const bool header = lineNumber_ <= setup_.headerLineCount;
        if (line.empty()) {
            if (header) {
                ++lineNumber_;
                if (!kml_) {
                    out_.append('\n');
                }
            }
            return;
        }
        if (header) {
            if (!kml_) {
                writeHeaderLine(line);
            }
            ++lineNumber_;
            return;
        }
        convertDataLine(line, pending);
    }

    void writeHeaderLine(std::string_view line) {
        if (!setup_.namesFromHeader || setup_.headerLineCount != 1) {
            out_.append(line);
            out_.append('\n');
            return;
        }
        useFields(line);
        const int n = fieldsWritten();
        const char separator = outputSeparator(setup_.delimiter);
        for (int i = 0; i < n; ++i) {
            if (setup_.xField.is(i)) {
                out_.append(headerName(field(i), true, setup_, conversion_));
            } else if (setup_.yField.is(i)) {
                out_.append(headerName(field(i), false, setup_, conversion_));
            } else {
                out_.append(field(i));
            }
            if (i + 1 < n) {
                out_.append(separator);
            }
        }
        out_.append('\n');
    }

    // The range checks of a converted line, every line counted and the user asked while the
    // answers ask for it; false when the user cancelled.
    bool checked(double x, double y, double outX, double outY) {
        const bool inGeographic = isGeographic(conversion_.inputType);
        if (!withinCoordinateLimits(inGeographic, x, y)) {
            return answer(inGeographic ? InvalidCoordinatesKind::InputGeographic
                                       : InvalidCoordinatesKind::InputGrid,
                          inGeographic, x, y);
        }
        const bool outGeographic = isGeographic(conversion_.outputType);
        if (!withinCoordinateLimits(outGeographic, outX, outY)) {
            return answer(outGeographic ? InvalidCoordinatesKind::OutputGeographic
                                        : InvalidCoordinatesKind::OutputGrid,
                          outGeographic, outX, outY);
        }
        return true;
    }

    // The message names latitude before longitude, easting before northing.
    bool answer(InvalidCoordinatesKind kind, bool geographic, double x, double y) {
        const InvalidCoordinates found = geographic ? InvalidCoordinates{kind, lineNumber_, y, x}
                                                    : InvalidCoordinates{kind, lineNumber_, x, y};
        ++outcome_.invalidLines;
        if (outcome_.firstInvalidLines.size() < kInvalidLinesListed) {
            outcome_.firstInvalidLines.push_back(lineNumber_);
        }
        if (!asking_) {
            return true;
        }
        switch (host_.invalidCoordinates(found)) {
            case InvalidLineAnswer::Continue:
                asking_ = false;
                return true;
            case InvalidLineAnswer::ContinueAndKeepChecking:
                return true;
            case InvalidLineAnswer::Cancel:
                break;
        }
        cancel();
        return false;
    }

    void convertDataLine(std::string_view line, PendingLine& p) {
        if (p.parsed) {
            useFields(p);
        } else {
            useFields(line);
            parse(p);
        }
        const double x = p.x;
        const double y = p.y;
        if (blockShifter_) {
            blockShifter_->select(p.aheadIndex);
        }
        const ConvertedPoint point = pipeline_.convert(settings_, p.position, p.height);
        const bool gridOut = !isGeographic(conversion_.outputType);
        const double outX = gridOut ? point.grid.easting : point.position.longitude;
        const double outY = gridOut ? point.grid.northing : point.position.latitude;

        if (!checked(x, y, outX, outY)) {
            return;
        }
        // Without its geoid file no line can have its height: the conversion stops here (the
        // geoid grids have told the user which file and why).
        if (point.heightFileFailed) {
            outcome_.status = FileConversionStatus::GeoidUnavailable;
            return;
        }
        // A height the geoid could not give is no converted height: the field keeps its text as
        // read, and the caller hears of the line.
        const bool heightKept = point.heightFailed && !kml_;
        if (heightKept) {
            ++outcome_.heightsKept;
            host_.heightNotConverted(lineNumber_);
        }
        if (kml_) {
            // A line whose coordinates could not be read has no position to place: a placemark
            // at "nan,nan" would spoil the document.
            if (std::isfinite(outX) && std::isfinite(outY)) {
                writePlacemark(outX, outY);
                ++outcome_.dataLines;
            }
        } else {
            // A height that is no usable number ("1e400") keeps its field as read, as a height
            // the geoid could not give does.
            const bool heightUsable = !heightKept && std::isfinite(point.height);
            writeTextLine(outX, outY, heightUsable ? std::optional(point.height) : std::nullopt);
            ++outcome_.dataLines;
        }
        ++lineNumber_;
    }

    void writeTextLine(double outX, double outY, std::optional<double> height) {
        const int n = fieldsWritten();
        const char separator = outputSeparator(setup_.delimiter);
        const bool swap = setup_.swapOutputOrder;
        const CoordType outType = conversion_.outputType;
        const int d = setup_.decimalPlaces;
        // A line whose coordinates could not be read (or gave no number) keeps its fields as
        // read: "nan" in their place would lose what the user had there.
        const bool asRead = !std::isfinite(outX) || !std::isfinite(outY);
        for (int i = 0; i < n; ++i) {
            if (asRead) {
                out_.append(field(i));
            } else if (setup_.xField.is(i)) {
                writeOutputValue(out_, swap ? outY : outX, swap, outType, d);
            } else if (setup_.yField.is(i)) {
                writeOutputValue(out_, swap ? outX : outY, !swap, outType, d);
            } else if (setup_.heightField.is(i) && height) {
                appendFixed(out_, *height, setup_.heightDecimals);
            } else {
                out_.append(field(i));
            }
            if (i + 1 < n) {
                out_.append(separator);
            }
        }
        out_.append('\n');
    }

    void writePlacemark(double longitude, double latitude) {
        std::string name;
        if (setup_.nameField.chosen()) {
            name = stripQuotes(field(setup_.nameField.field));
        } else {
            name = "Point " + std::to_string(pointNumber_);  // as defaultPointName, past any int
        }
        std::string description;
        if (setup_.descriptionField.chosen()) {
            description = stripQuotes(field(setup_.descriptionField.field));
        } else {
            const int n = fieldsWritten();
            for (int i = 0; i < n; ++i) {
                if (!setup_.xField.is(i) && !setup_.yField.is(i)) {
                    description += field(i);
                    description += ',';
                }
            }
        }
        if (setup_.altitudeField.chosen()) {
            const std::optional<double> altitude =
                readNumber(field(setup_.altitudeField.field), NumberLeniency::FileField);
            if (altitude) {
                writeConversionPlacemark(stream_, name, description, longitude, latitude,
                                         *altitude);
            } else {
                // An altitude that is no usable number is left out rather than written "inf".
                writeConversionPlacemark(stream_, name, description, longitude, latitude);
            }
        } else {
            writeConversionPlacemark(stream_, name, description, longitude, latitude);
        }
        ++pointNumber_;
    }

    const FileConversionSetup& setup_;
    const FileConversion& conversion_;
    ConversionSettings settings_;
    const bool kml_;
    FileConversionHost& host_;
    BlockWriter& out_;
    WriterStreamBuf streamBuf_;
    std::ostream stream_;
    std::unique_ptr<BlockShifter> blockShifter_;
    ConversionPipeline pipeline_;
    const GridProjection inputProjection_;
    std::vector<PendingLine> block_;
    std::string blockText_;
    std::string_view readerLine_;  // the block's last line when it was too long to copy
    std::vector<GeoPoint> positions_;
    std::vector<std::string_view> blockFields_;
    std::vector<std::string_view> fields_;
    const std::string_view* current_ = nullptr;
    std::size_t currentCount_ = 0;
    std::int64_t lineNumber_ = 1;
    std::int64_t pointNumber_ = 1;
    bool asking_ = true;
    FileConversionOutcome outcome_;
};

FileConversionOutcome failed(FileConversionHost& host, FileConversionStatus status,
                             const char* message) {
    if (status == FileConversionStatus::InputUnreadable) {
        host.tellAboutInput(message);
    } else {
        host.tell(message);
    }
    FileConversionOutcome outcome;
    outcome.status = status;
    return outcome;
}

}  // namespace

std::string invalidCoordinatesMessage(const InvalidCoordinates& found) {
    const bool input = isInputCheck(found.kind);
    const bool grid = isGridCheck(found.kind);
    std::string text = input ? "The input contains invalid " : "The output contains invalid ";
    text += grid ? "easting/northing" : "lat/lon";
    text += " coordinates on line " + std::to_string(found.lineNumber) + ":\n\n\t";
    text += grid ? "Easting = " : "Latitude = ";
    text += numberText(found.first, 6, TextRounding::BinaryFixed);
    text += grid ? "\n\tNorthing = " : "\n\tLongitude = ";
    text += numberText(found.second, 6, TextRounding::BinaryFixed);
    text +=
        "\n\nCheck coordinate systems chosen and fields selected.\n\nPress OK to continue anyway "
        "or CANCEL to quit.";
    return text;
}

std::string invalidLinesSummary(const FileConversionOutcome& outcome) {
    const std::int64_t n = outcome.invalidLines;
    const std::vector<std::int64_t>& listed = outcome.firstInvalidLines;
    if (n == 0 || listed.empty()) {
        return {};
    }
    std::string text = std::to_string(n) + (n == 1 ? " line" : " lines") +
                       " had invalid coordinates" +
                       (static_cast<std::size_t>(n) > listed.size() ? ", the first on " : ": ") +
                       (listed.size() == 1 ? "line " : "lines ");
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i > 0) {
            text += i + 1 == listed.size() ? " and " : ", ";
        }
        text += std::to_string(listed[i]);
    }
    return text + ".";
}

std::string conversionProgressText(std::uint64_t done, std::uint64_t total) {
    auto megabytes = [](std::uint64_t bytes) {
        return formatFixed(static_cast<double>(bytes) / 1e6, 1) + " MB";
    };
    if (total == 0) {
        return megabytes(done);
    }
    return megabytes(done) + " of " + megabytes(total);
}

std::string pathExtension(const std::string& path) {
    std::size_t separator = path.rfind('\\');
    if (separator == std::string::npos) {
        separator = path.rfind('/');
    }
    if (separator == std::string::npos) {
        separator = path.rfind(':');
    }
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        return {};
    }
    return path.substr(dot + 1);
}

bool isKmlPath(const std::string& path) {
    return equalIgnoringAsciiCase(pathExtension(path), "kml");
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sameIdentity(sa, sb);
}

FileConversionOutcome convertFile(const FileConversionSetup& setup,
                                  const FileConversion& conversion, const std::string& outputPath,
                                  FileConversionHost& host,
                                  const FileConversionServices& services) {
    InputFile input(setup.inputPath, InputOpen::FilesOnly);
    return convertFile(input, setup, conversion, outputPath, host, services);
}

FileConversionOutcome convertFile(InputFile& input, const FileConversionSetup& setup,
                                  const FileConversion& conversion, const std::string& outputPath,
                                  FileConversionHost& host,
                                  const FileConversionServices& services) {
    // The output is looked at before anything is written: a link, a second path or a hard link
    // to the input names the input's file, which is never replaced. The output is compared as
    // it is now, and the file written to once it is open (a device can be the input too).
    OutputFile output(outputPath, [&host](const std::string& path) { host.temporaryOutput(path); });
    if (input.opened() && output.exists() && sameIdentity(input.status(), output.existing())) {
        return failed(host, FileConversionStatus::SameFile, kSameFileMessage);
    }
    const bool kml = isKmlPath(outputPath);
    if (kml && !kmlOutputSuitable(conversion)) {
        return failed(host, FileConversionStatus::KmlUnsuitable, kKmlOutputUnsuitable);
    }
    if (!input.opened() || !input.reader().readAhead()) {
        return failed(host, FileConversionStatus::InputUnreadable, kCannotReadInput);
    }
    LineReader& reader = input.reader();

    Converter converter(setup, conversion, kml, host, services, output.writer());
    FileConversionOutcome outcome;
    if (!converter.geoidReady()) {
        outcome.status = FileConversionStatus::GeoidUnavailable;
    } else if (!output.create()) {
        return failed(host, FileConversionStatus::OutputNotCreated, kCannotOpenOutput);
    } else {
        struct stat written {};
        if (output.writtenStatus(written) && sameIdentity(input.status(), written)) {
            return failed(host, FileConversionStatus::SameFile, kSameFileMessage);
        }
        const struct stat& in = input.status();
        host.started(S_ISREG(in.st_mode) ? static_cast<std::uint64_t>(in.st_size) : 0);
        outcome = converter.run(reader);
    }
    if (setup.heightField.chosen() && services.geoid != nullptr) {
        services.geoid->releaseGeoidGrids();
    }
    // A completed or cancelled conversion keeps what it wrote; any other leaves the output as it
    // was.
    const bool keep = outcome.status == FileConversionStatus::Completed ||
                      outcome.status == FileConversionStatus::Cancelled;
    if (keep && !output.commit()) {
        outcome.status = FileConversionStatus::WriteFailed;
        host.tell(kCannotWriteOutput);
    } else if (!keep) {
        const bool writeFailed = !output.writer().ok();
        output.discard();
        if (writeFailed && outcome.status != FileConversionStatus::InputUnreadable &&
            outcome.status != FileConversionStatus::LineTooLong) {
            outcome.status = FileConversionStatus::WriteFailed;
            host.tell(kCannotWriteOutput);
        }
    }
    host.finished();
    return outcome;
}

}  // namespace korimba
