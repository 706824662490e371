// A whole file conversion, end to end, on a file in the temporary folder: the input guesses the
// dialog makes (preview, header lines, delimiter, field count, the coordinate fields), then
// convertFile into a delimited file or a KML document. Besides the sanitizers' checks: a
// completed conversion writes every data line once (and each header line of a delimited output
// once), and a KML document is well-formed XML with one placemark a data line, but for the
// lines reported invalid that have no position to place.
//
// Input: three bytes of choices, then the file. Byte 0: bit 0 KML output, bit 1 field names from
// the header, bit 2 a name field for KML (field 0), bit 3 the swapped output order; byte 1: the
// input coordinate type (low two bits) and the output one (next two); byte 2: the input datum
// (low nibble) and the output datum (high nibble), each among the nine.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fileconv/delimited.h"
#include "fileconv/file_conversion.h"
#include "fileconv/input_guess.h"
#include "fuzz_check.h"
#include "well_formed_xml.h"

namespace {

using namespace korimba;

std::string folder;

class Host : public FileConversionHost {
  public:
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates&) override {
        return InvalidLineAnswer::ContinueAndKeepChecking;
    }
    void tell(const std::string&) override {}
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a file as the conversion reads them: a UTF-8 byte order mark at its start left
// out, split after line feeds, each without its line end as withoutLineEnd removes it.
std::vector<std::string> linesOf(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const bool ended = end != std::string::npos;
        if (!ended) {
            end = text.size();
        }
        const std::string piece = text.substr(at, end - at + (ended ? 1 : 0));
        lines.emplace_back(withoutLineEnd(piece));
        at = end + 1;
    }
    return lines;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder in the temporary folder (TMPDIR, else /tmp), not in /dev/shm, since the conversion
    // writes any output named under /dev/ in place, as a device.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") +
                          "/fuzz-convert-file-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        std::abort();
    }
    folder = made;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const bool kml = (data[0] & 1) != 0;
    const bool namesFromHeader = (data[0] & 2) != 0;
    const bool nameField = (data[0] & 4) != 0;
    const bool swap = (data[0] & 8) != 0;
    const CoordType inputType = static_cast<CoordType>(data[1] & 3);
    const CoordType outputType = static_cast<CoordType>((data[1] >> 2) & 3);
    const DatumId inputDatum = static_cast<DatumId>((data[2] & 15) % 9);
    const DatumId outputDatum = static_cast<DatumId>((data[2] >> 4) % 9);
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    const std::string input = folder + "/input.csv";
    const std::string output = folder + (kml ? "/output.kml" : "/output.csv");
    std::ofstream(input, std::ios::binary | std::ios::trunc) << text;
    std::remove(output.c_str());

    // The guesses, as the dialog makes them.
    const Outcome<InputPreview> preview = previewInputFile(input, inputType);
    FUZZ_CHECK(preview.ok());
    FileConversionSetup setup;
    setup.inputPath = input;
    setup.inputExtension = "csv";
    setup.firstLine = preview->firstLine;
    setup.preview = preview->preview;
    setup.headerLineCount = preview->headerLineCount.value_or(0);
    FUZZ_CHECK(setup.headerLineCount >= 0 && setup.headerLineCount <= kMaxHeaderLines);
    setup.delimiter = preview->delimiter;
    const FirstDataLine first =
        firstDataLine(input, setup.headerLineCount, setup.delimiter, inputType);
    FUZZ_CHECK(first.fieldCount >= 0);
    // A first data line of blanks only has no field in a space-delimited file; the lists then
    // offer one field, as for a file without a data line.
    setup.fieldCount = std::max(1, first.fieldCount);
    setup.namesFromHeader = namesFromHeader && setup.headerLineCount > 0;
    const std::vector<std::string> labels =
        fieldLabels(setup.firstLine, setup.fieldCount, setup.delimiter, setup.namesFromHeader);
    FUZZ_CHECK(static_cast<int>(labels.size()) == setup.fieldCount);
    const CoordinateListChoice lists = guessCoordinateLists(labels, first.numberFields);
    FUZZ_CHECK(lists.first >= 0 && lists.first < setup.fieldCount && lists.second >= 0 &&
               lists.second < setup.fieldCount);
    const XYFields xy = xyFromLists(inputType, lists.first, lists.second);
    setup.xField = FieldChoice::number(xy.x);
    setup.yField = FieldChoice::number(xy.y);
    if (kml && nameField) {
        setup.nameField = FieldChoice::number(0);
    }
    setup.decimalPlaces = defaultDecimalPlaces(outputType);
    setup.swapOutputOrder = swap != defaultSwapOutputOrder(inputType, outputType);
    setup.initialised = true;

    FileConversion conversion;
    conversion.inputType = inputType;
    conversion.outputType = outputType;
    conversion.settings.inputDatum = inputDatum;
    conversion.settings.outputDatum = outputDatum;
    conversion.settings.epoch = 2020.5;
    Host host;
    const FileConversionOutcome outcome = convertFile(setup, conversion, output, host);
    if (outcome.status == FileConversionStatus::KmlUnsuitable) {
        FUZZ_CHECK(kml);
        return 0;
    }
    FUZZ_CHECK(outcome.completed());

    // Every data line comes out once.
    const std::vector<std::string> lines = linesOf(text);
    std::int64_t headers = 0;
    std::int64_t dataLines = 0;
    for (const std::string& line : lines) {
        if (headers < setup.headerLineCount) {
            ++headers;
        } else if (!line.empty()) {
            ++dataLines;
        }
    }
    const std::string written = readAll(output);
    if (kml) {
        // A line without a position to place (its coordinates could not be read) is reported as
        // invalid and has no placemark; every other line has one.
        FUZZ_CHECK(outcome.dataLines <= dataLines);
        FUZZ_CHECK(dataLines - outcome.dataLines <= outcome.invalidLines);
        FUZZ_CHECK(fuzz::wellFormedXml(written));
        FUZZ_CHECK(occurrences(written, "<Placemark>") ==
                   static_cast<std::size_t>(outcome.dataLines));
    } else {
        FUZZ_CHECK(outcome.dataLines == dataLines);
        FUZZ_CHECK(written.empty() || written.back() == '\n');
        FUZZ_CHECK(occurrences(written, "\n") == static_cast<std::size_t>(headers + dataLines));
    }
    return 0;
}
