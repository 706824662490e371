#include "fileconv/file_conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <vector>

#include "conversion/point_input.h"
#include "conversion/point_text.h"
#include "fileconv/block_shifter.h"
#include "fileconv/kml_document.h"
#include "fileconv/line_reader.h"
#include "fileconv/ordered_blocks.h"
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

// The output text of a block: characters appended at its end, and numbers written in place
// there, with no text made on the side and copied. It only grows (doubling), and keeps its
// memory from block to block.
class TextBuffer {
  public:
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    // Gives the memory back (after a long line).
    void release() {
        data_.reset();
        size_ = 0;
        capacity_ = 0;
    }

    // Where the next n characters go; added(k) then counts the k of them written.
    char* room(std::size_t n) {
        if (!data_ || capacity_ - size_ < n) {
            grow(n);
        }
        return data_.get() + size_;
    }
    void added(std::size_t k) { size_ += k; }

    void append(std::string_view s) {
        if (s.empty()) {
            return;  // an empty view may point nowhere
        }
        std::memcpy(room(s.size()), s.data(), s.size());
        size_ += s.size();
    }
    void append(char c) {
        *room(1) = c;
        ++size_;
    }

  private:
    void grow(std::size_t n) {
        const std::size_t wanted = std::max({2 * capacity_, size_ + n, std::size_t{1} << 16});
        std::unique_ptr<char[]> bigger(new char[wanted]);
        if (size_ > 0) {
            std::memcpy(bigger.get(), data_.get(), size_);
        }
        data_ = std::move(bigger);
        capacity_ = wanted;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The output text of a line, made on a worker thread before the line is written.
class LineText {
  public:
    explicit LineText(TextBuffer& text) : text_(text) {}
    void append(std::string_view s) { text_.append(s); }
    void append(char c) { text_.append(c); }
    // A number as korimba-convert writes it (C's "%.*f" of the binary value), written in place.
    void appendFixed(double value, int decimals) {
        char* at = text_.room(kNumberTextCapacity);
        text_.added(writeNumberText(at, value, decimals, TextRounding::BinaryFixed));
    }

  private:
    TextBuffer& text_;
};

// A number as korimba-convert writes it: C's "%.*f" of the binary value.
void appendFixed(LineText& out, double value, int decimals) {
    out.appendFixed(value, decimals);
}

template <class Out>
void appendInteger(Out& out, long long value) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(std::string_view(buffer, r.ptr - buffer));
}

// One converted coordinate in the text form of the output coordinate type: "D M S.ss",
// "D M.mm" or the plain number, with the given decimals.
template <class Out>
void writeOutputValue(Out& out, double value, bool isLatitude, CoordType outputType, int decimals) {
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

// One shifter for threads that take turns at it, where no thread can have one of its own.
class SharedShifter : public GridShifter {
  public:
    explicit SharedShifter(GridShifter& shifter) : shifter_(shifter) {}

    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shifter_.applyAgdGridShift(latitude, longitude, out, from, to, gridUsed);
    }
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shifter_.applyGda2020GridShift(latitude, longitude, out, from, to, gridUsed);
    }
    void applyGridShifts(bool agdShift, DatumId from, DatumId to, double* latitudes,
                         double* longitudes, unsigned char* shifted, std::size_t count) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        shifter_.applyGridShifts(agdShift, from, to, latitudes, longitudes, shifted, count);
    }

  private:
    GridShifter& shifter_;
    std::mutex mutex_;
};

// The fields of one line, split.
struct FieldsOf {
    const std::string_view* first = nullptr;
    std::size_t count = 0;

    std::string_view operator[](int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < count ? first[i] : std::string_view();
    }
};

// One conversion from the open input to the open output. A reading thread reads the input in
// blocks of lines, workers convert each block into its output text, and the calling thread
// writes the blocks in input order, asking the host about each invalid line and reporting
// progress as it reaches the lines: whatever the number of threads, the host hears from the
// calling thread alone, line by line, and the output is the same.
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
          inputProjection_(projectionOf(conversion.settings, conversion.settings.inputDatum)) {
        // Heights convert only from a chosen height field.
        settings_.heights.enabled = setup.heightField.chosen();
        // Each line's height is corrected at the point's GDA2020 position.
        settings_.heights.atGda2020Position = true;

        // The geoid grids answer one lookup at a time, and keep state between lookups: a file
        // with heights converts on one thread.
        int threads = services.threads > 0 ? services.threads : availableThreads();
        if (settings_.heights.enabled && services.geoid != nullptr) {
            threads = 1;
        }
        threads_ = std::min(threads, kMostConversionThreads);
        const bool shifts = services.shifter != nullptr && conversion.settings.allowGridShift;
        for (int w = 0; w < threads_; ++w) {
            auto worker = std::make_unique<Worker>();
            GridShifter* shifter = services.shifter;
            if (shifts && threads_ > 1) {
                if (services.newShifter) {
                    worker->ownShifter = services.newShifter();
                }
                if (!worker->ownShifter && !shared_) {
                    shared_ = std::make_unique<SharedShifter>(*services.shifter);
                }
                shifter = worker->ownShifter ? worker->ownShifter.get() : shared_.get();
            }
            if (shifts) {
                worker->blockShifter =
                    std::make_unique<BlockShifter>(*shifter, conversion.settings);
            }
            // A line's output is its position, or its easting and northing: never the window's
            // rounded forms.
            worker->pipeline = std::make_unique<ConversionPipeline>(
                worker->blockShifter.get(), services.geoid, GeoidUse::KeptForRun,
                ConversionRequest{!isGeographic(conversion.outputType), false});
            workers_.push_back(std::move(worker));
        }
    }

    // Every line of the input; the outcome's status tells how it ended.
    FileConversionOutcome run(LineReader& reader) {
        if (kml_) {
            beginKmlDocument(stream_);
        }
        {
            OrderedBlocks<Block> blocks(
                threads_ > 1 ? threads_ : 0, kBlocksPerThread,
                [this, &reader](Block& b) { return readBlock(reader, b); },
                [this](int w, Block& b) { convertBlock(*workers_[w], b); });
            while (running()) {
                const Block* b = blocks.next();
                if (b == nullptr) {
                    break;
                }
                writeBlock(*b);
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
        return !workers_.front()->pipeline->convert(probe, kGeoidProbe, 0.0).heightFileFailed;
    }

  private:
    // Where the geoid is first looked up: inside every AUSGeoid grid.
    static constexpr GeoPoint kGeoidProbe{-25.0, 135.0};
    // Lines go through in blocks, so that the grid shifts of a block can be made in one call and
    // each block converts on one thread.
    static constexpr std::size_t kBlockLines = 4096;
    static constexpr std::size_t kBlockBytes = 1 << 20;
    // Blocks out at once for each thread: enough that no thread waits for the writing, few
    // enough that the memory stays a few megabytes whatever the size of the file.
    static constexpr std::size_t kBlocksPerThread = 3;
    // Lines read, converted and written a step at a time (without grid shifts made ahead).
    static constexpr std::size_t kRunLines = 256;

    enum class LineKind : unsigned char { Skipped, Header, Data };

    // A line of a block as its worker sees it.
    struct LineWork {
        LineKind kind = LineKind::Skipped;
        // Counts the header lines and the non-empty data lines, from 1.
        std::int64_t number = 0;
        std::size_t begin = 0;  // the text in the block's text
        std::size_t end = 0;
        // A data line's fields, in the block's fields (KML output): the first and how many.
        std::size_t firstField = 0;
        std::size_t fieldCount = 0;
        // Text output: where the coordinate fields and the height field lie in the line (in the
        // order of Converter::wanted_), and the line's number of fields in fieldCount.
        FieldBounds bounds[3];
        std::size_t aheadIndex = BlockShifter::kNotAhead;  // among the positions shifted ahead
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        GeoPoint position;  // on the input datum
        // Converted: the output coordinates and height, and whether the geoid gave the height.
        double outX = 0.0;
        double outY = 0.0;
        double outHeight = 0.0;
        bool heightFailed = false;
        bool heightFileFailed = false;
    };
    // A line that the writing thread cannot simply copy: an invalid line, a height not
    // converted, or a placemark.
    struct Notable {
        std::size_t line = 0;  // in the block
        std::int64_t number = 0;
        bool invalid = false;  // it failed a range check, of this kind with these values
        InvalidCoordinatesKind invalidKind = InvalidCoordinatesKind::InputGrid;
        double invalidFirst = 0.0;
        double invalidSecond = 0.0;
        bool heightFileFailed = false;
        bool heightKept = false;
        bool placemark = false;  // KML: a data line whose position is a number
        double outX = 0.0;
        double outY = 0.0;
        std::size_t firstField = 0;
        std::size_t fieldCount = 0;
    };
    // Per line, for the writing thread.
    static constexpr unsigned char kDataLine = 1;
    static constexpr unsigned char kNotable = 2;
    struct Block {
        // What the reading thread gives: the lines' text, where each ends, the input bytes up
        // to the end of each, and the number of the first.
        std::string text;
        std::vector<std::size_t> ends;
        std::vector<std::uint64_t> through;
        std::int64_t firstNumber = 1;
        // What the worker makes: the output text of the lines and where each line's ends (text
        // output; KML is written in order), the kind of each, the notable lines in order, and
        // the fields of the data lines (KML output, whose placemarks are written in order).
        TextBuffer out;
        std::vector<std::size_t> outEnds;
        std::vector<unsigned char> flags;
        std::vector<Notable> notable;
        std::vector<std::string_view> fields;
    };
    // What each thread converts with, on cache lines of its own.
    struct alignas(64) Worker {
        std::unique_ptr<GridShifter> ownShifter;
        std::unique_ptr<BlockShifter> blockShifter;
        std::unique_ptr<ConversionPipeline> pipeline;
        std::vector<LineWork> lines;
        std::vector<GeoPoint> positions;
        std::vector<std::string_view> fields;
    };

    bool running() const { return outcome_.status == FileConversionStatus::Completed && out_.ok(); }

    // Reads the next block: false at the end of the input. As little as can be is done here, on
    // the reading thread: the workers do the rest.
    bool readBlock(LineReader& reader, Block& b) {
        b.ends.clear();
        b.through.clear();
        if (b.text.capacity() > 4 * kBlockBytes) {
            std::string().swap(b.text);  // after a long line, the memory goes back
        }
        if (b.out.capacity() > 8 * kBlockBytes) {
            b.out.release();
        }
        b.text.clear();
        b.firstNumber = nextNumber_;
        std::string_view line;
        while (b.ends.size() < kBlockLines && b.text.size() < kBlockBytes && reader.next(line)) {
            // Empty lines are numbered in the header only.
            if (!line.empty() || nextNumber_ <= setup_.headerLineCount) {
                ++nextNumber_;
            }
            b.text.append(line.data(), line.size());
            b.ends.push_back(b.text.size());
            b.through.push_back(reader.bytesRead());
        }
        return !b.ends.empty();
    }

    std::string_view textOf(const Block& b, const LineWork& p) const {
        return std::string_view(b.text).substr(p.begin, p.end - p.begin);
    }
    static FieldsOf fieldsOf(const Block& b, std::size_t first, std::size_t count) {
        return {b.fields.data() + first, count};
    }
    // The fields written for a line: as many as the first data line has, or more when this line
    // has more, so that nothing of it is dropped.
    int fieldsWritten(const FieldsOf& f) const {
        return std::max(setup_.fieldCount, static_cast<int>(f.count));
    }

    // Reads the coordinates and height of a data line from its x, y and height fields.
    void parse(LineWork& p, std::string_view x, std::string_view y, std::string_view height) const {
        const CoordType inType = conversion_.inputType;
        // A field that is no coordinate reads as NaN, which the range checks refuse. The usual
        // field is a plain decimal number, read as such first.
        constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
        const bool decimal = inType != CoordType::DegMinSec && inType != CoordType::DegMin;
        if (!decimal || !readExactDecimal(x, p.x)) {
            p.x = readFileCoordinate(x, inType).value_or(kNoNumber);
        }
        if (!decimal || !readExactDecimal(y, p.y)) {
            p.y = readFileCoordinate(y, inType).value_or(kNoNumber);
        }
        if (setup_.heightField.chosen() && !readExactDecimal(height, p.height)) {
            p.height = readNumber(height, NumberLeniency::FileField).value_or(kNoNumber);
        }
    }

    // The position of a data line's coordinates on the input datum.
    void place(LineWork& p) const {
        p.position = positionOf(inputProjection_, isGeographic(conversion_.inputType)
                                                      ? TypedPoint::latitudeLongitude(p.y, p.x)
                                                      : TypedPoint::eastingNorthing(p.x, p.y));
    }

    // A placed data line converted: its output coordinates and height.
    void convertPoint(Worker& w, LineWork& p) const {
        if (w.blockShifter) {
            w.blockShifter->select(p.aheadIndex);
        }
        const ConvertedPoint point = w.pipeline->convert(settings_, p.position, p.height);
        const bool gridOut = !isGeographic(conversion_.outputType);
        p.outX = gridOut ? point.grid.easting : point.position.longitude;
        p.outY = gridOut ? point.grid.northing : point.position.latitude;
        p.outHeight = point.height;
        p.heightFailed = point.heightFailed;
        p.heightFileFailed = point.heightFileFailed;
    }

    // A worker's part: the block's lines numbered and read, their grid shifts made ahead in one
    // call, and each line converted into its output text.
    void convertBlock(Worker& w, Block& b) const {
        const std::size_t n = b.ends.size();
        b.fields.clear();
        b.out.clear();
        b.outEnds.clear();
        b.flags.assign(n, 0);
        b.notable.clear();
        w.positions.clear();
        const bool ahead = w.blockShifter && w.blockShifter->batches();
        std::int64_t number = b.firstNumber;
        LineText out(b.out);
        if (ahead) {
            // Every line read and placed first, so that the grid shifts of the block are made in
            // one call.
            w.lines.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                LineWork& p = w.lines[i];
                readLine(w, b, i, number, p);
                if (p.kind == LineKind::Data) {
                    place(p);
                    p.aheadIndex = w.positions.size();
                    w.positions.push_back(p.position);
                }
            }
            w.blockShifter->prepare(w.positions);
            for (std::size_t i = 0; i < n; ++i) {
                LineWork& p = w.lines[i];
                if (p.kind == LineKind::Data) {
                    convertPoint(w, p);
                }
                writeLine(w, out, b, i, p);
            }
            return;
        }
        // A few lines at a time, each step over all of them before the next: the numbers of one
        // line are read (and written) while those of the line before are still being worked
        // out, rather than each conversion waiting for its own numbers.
        w.lines.resize(std::min(n, kRunLines));
        for (std::size_t first = 0; first < n; first += kRunLines) {
            const std::size_t count = std::min(n - first, kRunLines);
            for (std::size_t k = 0; k < count; ++k) {
                readLine(w, b, first + k, number, w.lines[k]);
            }
            for (std::size_t k = 0; k < count; ++k) {
                LineWork& p = w.lines[k];
                if (p.kind == LineKind::Data) {
                    place(p);
                    convertPoint(w, p);
                }
            }
            for (std::size_t k = 0; k < count; ++k) {
                writeLine(w, out, b, first + k, w.lines[k]);
            }
        }
    }

    // Line i of the block numbered (number counts on), and a data line's fields found and its
    // coordinates read.
    void readLine(Worker& w, Block& b, std::size_t i, std::int64_t& number, LineWork& p) const {
        p.begin = i == 0 ? 0 : b.ends[i - 1];
        p.end = b.ends[i];
        p.kind = LineKind::Skipped;
        p.aheadIndex = BlockShifter::kNotAhead;
        if (number <= setup_.headerLineCount) {
            p.kind = LineKind::Header;
            p.number = number++;
            return;
        }
        if (p.end == p.begin) {
            return;
        }
        p.kind = LineKind::Data;
        p.number = number++;
        const std::string_view line = textOf(b, p);
        if (kml_) {
            // The placemarks are written in order, from the fields kept with the block.
            splitFields(line, setup_.delimiter, w.fields);
            p.firstField = b.fields.size();
            p.fieldCount = w.fields.size();
            b.fields.insert(b.fields.end(), w.fields.begin(), w.fields.end());
            const FieldsOf f = fieldsOf(b, p.firstField, p.fieldCount);
            parse(p, f[setup_.xField.field], f[setup_.yField.field], f[setup_.heightField.field]);
        } else {
            // A text line is written here, from its text and the fields it converts: only those
            // are looked for.
            p.fieldCount = static_cast<std::size_t>(
                locateFields(line, setup_.delimiter, wanted_, p.bounds, 3));
            parse(p, p.bounds[0].in(line), p.bounds[1].in(line), p.bounds[2].in(line));
        }
    }

    // Line i's output, and where it ends.
    void writeLine(Worker& w, LineText& out, Block& b, std::size_t i, const LineWork& p) const {
        if (p.kind == LineKind::Header && !kml_) {
            writeHeaderLine(w, out, textOf(b, p));
        } else if (p.kind == LineKind::Data) {
            b.flags[i] = kDataLine;
            convertDataLine(w, out, b, i, p);
        }
        b.outEnds.push_back(b.out.size());
    }

    void writeHeaderLine(Worker& w, LineText& out, std::string_view line) const {
        if (line.empty() || !setup_.namesFromHeader || setup_.headerLineCount != 1) {
            out.append(line);
            out.append('\n');
            return;
        }
        splitFields(line, setup_.delimiter, w.fields);
        const FieldsOf f{w.fields.data(), w.fields.size()};
        const int n = fieldsWritten(f);
        const char separator = outputSeparator(setup_.delimiter);
        for (int i = 0; i < n; ++i) {
            if (setup_.xField.is(i)) {
                out.append(headerName(f[i], true, setup_, conversion_));
            } else if (setup_.yField.is(i)) {
                out.append(headerName(f[i], false, setup_, conversion_));
            } else {
                out.append(f[i]);
            }
            if (i + 1 < n) {
                out.append(separator);
            }
        }
        out.append('\n');
    }

    // The range checks of a converted line, in their order: the first that fails, with the
    // values its message names (latitude before longitude, easting before northing).
    bool check(const LineWork& p, double outX, double outY, Notable& found) const {
        const bool inGeographic = isGeographic(conversion_.inputType);
        const bool outGeographic = isGeographic(conversion_.outputType);
        if (!withinCoordinateLimits(inGeographic, p.x, p.y)) {
            found.invalidKind = inGeographic ? InvalidCoordinatesKind::InputGeographic
                                             : InvalidCoordinatesKind::InputGrid;
            found.invalidFirst = inGeographic ? p.y : p.x;
            found.invalidSecond = inGeographic ? p.x : p.y;
            return false;
        }
        if (!withinCoordinateLimits(outGeographic, outX, outY)) {
            found.invalidKind = outGeographic ? InvalidCoordinatesKind::OutputGeographic
                                              : InvalidCoordinatesKind::OutputGrid;
            found.invalidFirst = outGeographic ? outY : outX;
            found.invalidSecond = outGeographic ? outX : outY;
            return false;
        }
        return true;
    }

    // A converted data line: its checks, whatever the writing thread needs to know of it, and its
    // text.
    void convertDataLine(Worker& w, LineText& out, Block& b, std::size_t i,
                         const LineWork& p) const {
        const double outX = p.outX;
        const double outY = p.outY;
        Notable found;
        found.invalid = !check(p, outX, outY, found);
        // Without its geoid file no line can have its height: the conversion stops there (the
        // geoid grids have told the user which file and why).
        found.heightFileFailed = p.heightFileFailed;
        // A height the geoid could not give is no converted height: the field keeps its text as
        // read, and the caller hears of the line.
        found.heightKept = p.heightFailed && !kml_;
        // A line whose coordinates could not be read has no position to place: a placemark at
        // "nan,nan" would spoil the document.
        found.placemark = kml_ && std::isfinite(outX) && std::isfinite(outY);
        if (found.invalid || found.heightFileFailed || found.heightKept || kml_) {
            found.line = i;
            found.number = p.number;
            found.outX = outX;
            found.outY = outY;
            found.firstField = p.firstField;
            found.fieldCount = p.fieldCount;
            b.notable.push_back(found);
            b.flags[i] |= kNotable;
        }
        if (!kml_) {
            // A height that is no usable number ("1e400") keeps its field as read, as a height
            // the geoid could not give does.
            const bool heightUsable = !found.heightKept && std::isfinite(p.outHeight);
            writeTextLine(w, out, textOf(b, p), p, outX, outY,
                          heightUsable ? std::optional(p.outHeight) : std::nullopt);
        }
    }

    // A converted text line: its fields with the coordinates (and the height) converted, apart
    // by the output separator, as many as fieldsWritten. A Comma or Pipe line's fields joined by
    // its delimiter are the line itself, so that its text between the converted fields is
    // copied as it stands; a Space line's fields, and a line that converts a field it does not
    // have, are written field by field.
    void writeTextLine(Worker& w, LineText& out, std::string_view line, const LineWork& p,
                       double outX, double outY, std::optional<double> height) const {
        const int count = static_cast<int>(p.fieldCount);
        const int n = std::max(setup_.fieldCount, count);
        const char separator = outputSeparator(setup_.delimiter);
        const bool asRead = !std::isfinite(outX) || !std::isfinite(outY);
        // The fields converted, in the order they are looked at below.
        enum class Value { X, Y, Height };
        struct Converted {
            FieldBounds bounds;
            Value value;
        };
        Converted converted[3];
        int k = 0;
        bool inLine = setup_.delimiter != DelimiterKind::Space;
        auto convert = [&](const FieldChoice& field, const FieldBounds& bounds, Value value) {
            if (field.field < count) {
                converted[k++] = {bounds, value};
            } else {
                inLine = false;  // a field past the line's end is written in its place
            }
        };
        if (!asRead) {
            if (setup_.xField.chosen()) {
                convert(setup_.xField, p.bounds[0], Value::X);
            }
            if (setup_.yField.chosen() && !setup_.yField.is(setup_.xField.field)) {
                convert(setup_.yField, p.bounds[1], Value::Y);
            }
            if (height && setup_.heightField.chosen() &&
                !setup_.heightField.is(setup_.xField.field) &&
                !setup_.heightField.is(setup_.yField.field)) {
                convert(setup_.heightField, p.bounds[2], Value::Height);
            }
        }
        if (!inLine) {
            splitFields(line, setup_.delimiter, w.fields);
            writeFieldsLine(out, FieldsOf{w.fields.data(), w.fields.size()}, outX, outY, height);
            return;
        }
        // In the order they stand in the line (at most three: put in place one by one).
        for (int i = 1; i < k; ++i) {
            for (int j = i; j > 0 && converted[j].bounds.begin < converted[j - 1].bounds.begin;
                 --j) {
                std::swap(converted[j], converted[j - 1]);
            }
        }
        const bool swap = setup_.swapOutputOrder;
        const CoordType outType = conversion_.outputType;
        const int d = setup_.decimalPlaces;
        std::size_t copied = 0;  // the line's text up to here is written
        for (int i = 0; i < k; ++i) {
            const Converted& c = converted[i];
            out.append(line.substr(copied, c.bounds.begin - copied));
            switch (c.value) {
                case Value::X:
                    writeOutputValue(out, swap ? outY : outX, swap, outType, d);
                    break;
                case Value::Y:
                    writeOutputValue(out, swap ? outX : outY, !swap, outType, d);
                    break;
                case Value::Height:
                    appendFixed(out, *height, setup_.heightDecimals);
                    break;
            }
            copied = c.bounds.end;
        }
        out.append(line.substr(copied));
        // The empty fields that the first data line has and this one has not.
        for (int i = count; i < n; ++i) {
            out.append(separator);
        }
        out.append('\n');
    }

    // The same field by field.
    void writeFieldsLine(LineText& out, const FieldsOf& f, double outX, double outY,
                         std::optional<double> height) const {
        const int n = fieldsWritten(f);
        const char separator = outputSeparator(setup_.delimiter);
        const bool swap = setup_.swapOutputOrder;
        const CoordType outType = conversion_.outputType;
        const int d = setup_.decimalPlaces;
        // A line whose coordinates could not be read (or gave no number) keeps its fields as
        // read: "nan" in their place would lose what the user had there.
        const bool asRead = !std::isfinite(outX) || !std::isfinite(outY);
        for (int i = 0; i < n; ++i) {
            if (asRead) {
                out.append(f[i]);
            } else if (setup_.xField.is(i)) {
                writeOutputValue(out, swap ? outY : outX, swap, outType, d);
            } else if (setup_.yField.is(i)) {
                writeOutputValue(out, swap ? outX : outY, !swap, outType, d);
            } else if (setup_.heightField.is(i) && height) {
                appendFixed(out, *height, setup_.heightDecimals);
            } else {
                out.append(f[i]);
            }
            if (i + 1 < n) {
                out.append(separator);
            }
        }
        out.append('\n');
    }

    // The calling thread's part: a converted block written in order, the progress reported and
    // the host asked as each line comes, until the conversion stops. The lines go out in as few
    // pieces as can be (a whole block when none of its lines needs the host); whatever the host
    // is asked or told about a line comes after all the lines before it are written.
    void writeBlock(const Block& b) {
        const std::size_t n = b.ends.size();
        std::size_t from = 0;     // the output not yet written, in the block's
        std::size_t written = 0;  // the output of the lines before this one
        std::size_t notable = 0;
        auto flush = [&] {
            out_.append(std::string_view(b.out.data() + from, written - from));
            from = written;
            return out_.ok();
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (b.through[i] >= nextReport_) {
                if (!out_.ok()) {
                    return;
                }
                if (!host_.progress(b.through[i])) {
                    flush();
                    cancel();
                    return;
                }
                nextReport_ = b.through[i] + kProgressInterval;
            }
            if ((b.flags[i] & kNotable) != 0) {
                if (!flush() || !writeNotableLine(b, b.notable[notable++])) {
                    return;
                }
            } else if ((b.flags[i] & kDataLine) != 0) {
                ++outcome_.dataLines;
            }
            written = b.outEnds[i];
        }
        flush();
    }

    // A line that needs the host, or a placemark: false when the conversion stops before it. A
    // text line's output stays in the block's, to be written with the lines after it.
    bool writeNotableLine(const Block& b, const Notable& p) {
        if (p.invalid && !answer(p)) {
            return false;
        }
        if (p.heightFileFailed) {
            outcome_.status = FileConversionStatus::GeoidUnavailable;
            return false;
        }
        if (p.heightKept) {
            ++outcome_.heightsKept;
            host_.heightNotConverted(p.number);
        }
        if (kml_) {
            if (p.placemark) {
                writePlacemark(fieldsOf(b, p.firstField, p.fieldCount), p.outX, p.outY);
                ++outcome_.dataLines;
            }
        } else {
            ++outcome_.dataLines;
        }
        return true;
    }

    void cancel() {
        outcome_.status = FileConversionStatus::Cancelled;
        host_.tell(kConversionCancelled);
    }

    // An invalid line counted and the user asked while the answers ask for it; false when the
    // user cancelled.
    bool answer(const Notable& p) {
        const InvalidCoordinates found{p.invalidKind, p.number, p.invalidFirst, p.invalidSecond};
        ++outcome_.invalidLines;
        if (outcome_.firstInvalidLines.size() < kInvalidLinesListed) {
            outcome_.firstInvalidLines.push_back(p.number);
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

    void writePlacemark(const FieldsOf& f, double longitude, double latitude) {
        std::string name;
        if (setup_.nameField.chosen()) {
            name = stripQuotes(f[setup_.nameField.field]);
        } else {
            name = "Point " + std::to_string(pointNumber_);  // as defaultPointName, past any int
        }
        std::string description;
        if (setup_.descriptionField.chosen()) {
            description = stripQuotes(f[setup_.descriptionField.field]);
        } else {
            const int n = fieldsWritten(f);
            for (int i = 0; i < n; ++i) {
                if (!setup_.xField.is(i) && !setup_.yField.is(i)) {
                    description += f[i];
                    description += ',';
                }
            }
        }
        if (setup_.altitudeField.chosen()) {
            const std::optional<double> altitude =
                readNumber(f[setup_.altitudeField.field], NumberLeniency::FileField);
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
    const GridProjection inputProjection_;
    // The fields a text line converts: x, y and the height (negative for none).
    const int wanted_[3] = {setup_.xField.field, setup_.yField.field, setup_.heightField.field};
    int threads_ = 1;
    std::unique_ptr<SharedShifter> shared_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // The reading's count of header and data lines, the next line's number.
    std::int64_t nextNumber_ = 1;
    std::uint64_t nextReport_ = kProgressInterval;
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

std::string gisDriverOfPath(const std::string& path) {
    struct GisFormat {
        const char* extension;
        const char* driver;
    };
    static constexpr GisFormat kFormats[] = {
        {"gpkg", "GPKG"},    {"shp", "ESRI Shapefile"}, {"geojson", "GeoJSON"},
        {"json", "GeoJSON"}, {"fgb", "FlatGeobuf"},     {"gpx", "GPX"},
    };
    const std::string extension = pathExtension(path);
    for (const GisFormat& f : kFormats) {
        if (equalIgnoringAsciiCase(extension, f.extension)) {
            return f.driver;
        }
    }
    return "";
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
