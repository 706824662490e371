// The delimited field functions of the file conversion on any line: the first byte picks the
// delimiter and the coordinate type, the rest is the line. Besides the sanitizers' checks, the
// functions must agree with each other: splitFields gives countFields fields, field i of it is
// extractField(line, i), and Comma and Pipe fields joined by their delimiter give the line back;
// locateFields finds each field where splitFields has it, and readExactDecimal, where it reads a
// field, gives readNumber's value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/point_text.h"
#include "fileconv/delimited.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korimba;
    if (size == 0) {
        return 0;
    }
    const DelimiterKind kind = static_cast<DelimiterKind>(data[0] % 3);
    const CoordType type = static_cast<CoordType>((data[0] / 3) % 4);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view line = withoutLineEnd(text);
    check(text.compare(0, line.size(), line) == 0);

    std::vector<std::string_view> fields;
    splitFields(line, kind, fields);
    check(static_cast<int>(fields.size()) == countFields(line, kind));
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        check(extractField(line, static_cast<int>(i), kind) == fields[i]);
        if (i > 0) {
            joined += outputSeparator(kind);
        }
        joined += fields[i];

        const std::string_view bare = stripQuotes(fields[i]);
        check(fields[i].find(bare) != std::string_view::npos);
        check(fields[i].size() - bare.size() <= 2);
        const std::optional<double> number = readNumber(fields[i], NumberLeniency::FileField);
        check(!number || std::isfinite(*number));
        const std::optional<double> coordinate = readFileCoordinate(fields[i], type);
        check(!coordinate || std::isfinite(*coordinate));
        double exact = 0.0;
        check(!readExactDecimal(fields[i], exact) ||
              (number && *number == exact && std::signbit(*number) == std::signbit(exact)));

        const int wanted[3] = {static_cast<int>(i), -1, static_cast<int>(fields.size())};
        FieldBounds bounds[3];
        check(locateFields(line, kind, wanted, bounds, 3) == static_cast<int>(fields.size()));
        check(bounds[0].found() && bounds[0].in(line) == fields[i] &&
              bounds[0].in(line).data() == fields[i].data());
        check(!bounds[1].found() && !bounds[2].found());
    }
    check(extractField(line, static_cast<int>(fields.size()), kind).empty());
    if (kind != DelimiterKind::Space) {
        check(joined == line);
    }
    return 0;
}
