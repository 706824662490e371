#include "conversion/point_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "geodesy/angle_text.h"
#include "text/ascii_case.h"
#include "text/number_text.h"
#include "text/tokens.h"

namespace korimba {

namespace {

std::optional<double> finiteOrNone(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The powers of ten that a double holds exactly, up to the most digits exactPlainDecimal reads.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};

// The value of a plain decimal text (an optional sign, digits and at most one point, nothing
// else: "-6250001.415", "5.", ".5") when it comes exactly from its digits: at most 19 digits
// whose integer is at most 2^53, so that the integer and the power of ten of the digits after
// the point are both exact doubles and their one correctly rounded division is the correctly
// rounded value of the text, the very value a full decimal reader gives. False for any other
// text, which takes the general reading; the usual eastings, northings and degrees of a file
// take this one.
bool exactPlainDecimal(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    // Past 19 digits the integer wraps, and the text is refused by its count below. The digits
    // are taken two at a time where they can be, which halves the chain of multiplications.
    std::uint64_t digits = 0;
    auto digitRun = [&]() {
        const char* const from = p;
        while (end - p >= 2 && isDigit(p[0]) && isDigit(p[1])) {
            digits = digits * 100 + static_cast<std::uint64_t>((p[0] - '0') * 10 + (p[1] - '0'));
            p += 2;
        }
        if (p != end && isDigit(*p)) {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
        return static_cast<std::size_t>(p - from);
    };
    std::size_t count = digitRun();
    std::size_t afterPoint = 0;
    if (p != end && *p == '.') {
        ++p;
        afterPoint = digitRun();
        count += afterPoint;
    }
    if (p != end || count == 0 || count > 19 || digits > (std::uint64_t{1} << 53)) {
        return false;
    }
    double v = static_cast<double>(digits);
    if (afterPoint > 0) {
        v /= kExactPowersOfTen[afterPoint];
    }
    value = negative ? -v : v;
    return true;
}

bool keptInNumber(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// The number of a file field: the characters a number keeps, then their leading number.
std::optional<double> fileFieldNumber(std::string_view text) {
    // The usual field holds nothing but the number: read it in place.
    std::size_t i = 0;
    while (i < text.size() && keptInNumber(text[i])) {
        ++i;
    }
    if (i == text.size()) {
        double plain = 0.0;
        if (exactPlainDecimal(text, plain)) {
            return plain;
        }
        if (text.size() > kMaxNumberFieldLength) {
            return std::nullopt;
        }
        return finiteOrNone(leadingDecimal(text));
    }
    char kept[kMaxNumberFieldLength];
    std::size_t n = 0;
    for (const char c : text) {
        if (keptInNumber(c)) {
            if (n == kMaxNumberFieldLength) {
                return std::nullopt;
            }
            kept[n++] = c;
        }
    }
    return finiteOrNone(leadingDecimal(std::string_view(kept, n)));
}

// Whether the characters a number keeps begin with a decimal number: an optional sign, then
// digits, or a point and a digit.
bool hasNumberStart(std::string_view text) {
    std::size_t i = 0;
    auto next = [&]() {
        while (i < text.size() && !keptInNumber(text[i])) {
            ++i;
        }
        return i < text.size() ? text[i] : '\0';
    };
    char c = next();
    if (c == '+' || c == '-') {
        ++i;
        c = next();
    }
    if (c == '.') {
        ++i;
        c = next();
    }
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// +1 for N and E, -1 for S and W (either case), 0 for any other character.
int hemisphereSign(char c) {
    switch (c) {
        case 'N':
        case 'n':
        case 'E':
        case 'e':
            return 1;
        case 'S':
        case 's':
        case 'W':
        case 'w':
            return -1;
        default:
            return 0;
    }
}

// A coordinate field without its surrounding blanks and quotes and without its hemisphere
// letter, with the sign that letter gives (0 without one).
struct CoordinateText {
    std::string_view body;
    int hemisphereSign = 0;
};

// None when the field cannot be a coordinate whatever its number: no digit, a leading letter
// that is no hemisphere letter, two hemisphere letters, or a sign with a hemisphere letter.
std::optional<CoordinateText> coordinateText(std::string_view text) {
    CoordinateText c;
    c.body = trimBlanks(stripQuotes(trimBlanks(text)));
    if (!c.body.empty() && isAsciiLetter(c.body.front())) {
        c.hemisphereSign = hemisphereSign(c.body.front());
        if (c.hemisphereSign == 0) {
            return std::nullopt;
        }
        c.body = trimBlanks(c.body.substr(1));
        if (!c.body.empty() && isAsciiLetter(c.body.front())) {
            return std::nullopt;
        }
    }
    if (!c.body.empty() && hemisphereSign(c.body.back()) != 0) {
        if (c.hemisphereSign != 0) {
            return std::nullopt;
        }
        c.hemisphereSign = hemisphereSign(c.body.back());
        c.body = trimBlanks(c.body.substr(0, c.body.size() - 1));
    }
    if (std::none_of(c.body.begin(), c.body.end(), [](char d) { return d >= '0' && d <= '9'; })) {
        return std::nullopt;
    }
    if (c.hemisphereSign != 0 && (c.body.front() == '-' || c.body.front() == '+')) {
        return std::nullopt;
    }
    return c;
}

// The parts of a degrees-minutes(-seconds) text split at spaces, at most three.
int splitAngleParts(std::string_view text, std::string_view (&parts)[3]) {
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < 3) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > start) {
            parts[count++] = text.substr(start, i - start);
        }
    }
    return count;
}

AngleReading refusedPart(AnglePart part) {
    AngleReading r;
    r.refused = part;
    return r;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// 10^0 to 10^15 as integers.
constexpr std::array<std::uint64_t, 16> kIntegerPowersOfTen = [] {
    std::array<std::uint64_t, 16> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// "00" to "99", so that digits are written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of pair (0 to 99) before p; returns where they begin.
char* writeDigitPair(char* p, std::uint64_t pair) {
    p -= 2;
    p[0] = kDigitPairs[2 * pair];
    p[1] = kDigitPairs[2 * pair + 1];
    return p;
}

// C's "%.*f" of the binary value. Most values are written from their scaled integer:
// value * 10^decimals carries at most half a unit in the last place of error, so when it lies
// clearly away from a rounding midpoint its nearest integer is the correctly rounded digits
// that "%.*f" prints. Values near a midpoint, large values and more than 15 decimals go the
// exact way.
std::size_t writeBinaryFixed(char* buffer, double value, int decimals) {
    if (decimals >= 0 && decimals <= 15) {
        const double scaled = std::fabs(value) * kPowersOfTen[decimals];
        if (scaled < 9.0e15) {
            // The integer part: below 9e15 (and not negative) truncation is the floor, exactly.
            const auto truncated = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled));
            const double fraction = scaled - static_cast<double>(truncated);
            const double margin = scaled * 4.5e-16 + 1e-300;
            if (std::fabs(fraction - 0.5) > margin) {
                auto digits = truncated + (fraction > 0.5 ? 1 : 0);
                // The length first (the sign, the integer digits, at least one, the point and
                // the decimals), then the digits right to left in place, two at a time, the
                // point among them, then the sign.
                int total = 1;  // the digits of digits, which is below 10^16
                while (total < 16 && digits >= kIntegerPowersOfTen[total]) {
                    ++total;
                }
                const bool negative = std::signbit(value);
                const std::size_t length =
                    (negative ? 1 : 0) + static_cast<std::size_t>(std::max(total - decimals, 1)) +
                    (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0);
                char* p = buffer + length;
                int k = decimals;
                for (; k >= 2; k -= 2) {
                    p = writeDigitPair(p, digits % 100);
                    digits /= 100;
                }
                if (k == 1) {
                    *--p = static_cast<char>('0' + digits % 10);
                    digits /= 10;
                }
                if (decimals > 0) {
                    *--p = '.';
                }
                while (digits >= 100) {
                    p = writeDigitPair(p, digits % 100);
                    digits /= 100;
                }
                if (digits >= 10) {
                    p = writeDigitPair(p, digits);
                } else {
                    *--p = static_cast<char>('0' + digits);
                }
                if (negative) {
                    *--p = '-';
                }
                return length;
            }
        }
    }
    const auto r = std::to_chars(buffer, buffer + kNumberTextCapacity, value,
                                 std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - buffer) : 0;
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The whole text as a finite decimal number, white space around it and one leading "+"
// allowed (parseDecimal's rule), read in place: korimba-convert reads two or three of these a
// line.
std::optional<double> strictDecimal(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isCSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::size_t copyText(char* buffer, const std::string& text) {
    const std::size_t n = std::min(text.size(), kNumberTextCapacity);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    return n;
}

}  // namespace

std::optional<double> readNumber(std::string_view text, NumberLeniency leniency) {
    switch (leniency) {
        case NumberLeniency::StrictField:
            return strictDecimal(text);
        case NumberLeniency::PasteToken:
            return finiteOrNone(leadingDecimal(text));
        case NumberLeniency::FileField:
            break;
    }
    return fileFieldNumber(text);
}

std::optional<int> readInteger(std::string_view text, NumberLeniency leniency) {
    if (leniency == NumberLeniency::StrictField) {
        int value = 0;
        if (!parseInteger(std::string(text), value)) {
            return std::nullopt;
        }
        return value;
    }
    return leadingInt(std::string(text));
}

bool isDegreesText(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size() || text.size() - i > 3) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

AngleReading readAngle(const AngleTexts& parts, CoordType form, NumberLeniency leniency) {
    const bool dms = form == CoordType::DegMinSec;
    const bool strict = leniency == NumberLeniency::StrictField;
    if (leniency == NumberLeniency::FileField) {
        const std::string_view each[] = {parts.degrees, parts.minutes, parts.seconds};
        const AnglePart names[] = {AnglePart::Degrees, AnglePart::Minutes, AnglePart::Seconds};
        for (int k = 0; k < 3; ++k) {
            if (!each[k].empty() && !hasNumberStart(each[k])) {
                return refusedPart(names[k]);
            }
        }
    }
    if (strict && !isDegreesText(parts.degrees)) {
        return refusedPart(AnglePart::Degrees);
    }
    // Minutes and seconds of the lenient forms: as the C library reads them, 0 when missing.
    auto lenient = [](std::string_view text) -> std::optional<double> {
        if (text.empty()) {
            return 0.0;
        }
        return finiteOrNone(leadingDecimal(text));
    };
    const std::string degrees(parts.degrees.empty() ? std::string_view("0") : parts.degrees);
    double value = 0.0;
    if (dms) {
        int minutes = 0;
        if (strict) {
            const std::optional<int> m = readInteger(parts.minutes, leniency);
            if (!m || *m < 0 || *m > 59) {
                return refusedPart(AnglePart::Minutes);
            }
            minutes = *m;
        } else if (!parts.minutes.empty()) {
            minutes = leadingInt(std::string(parts.minutes));
        }
        const std::optional<double> seconds =
            strict ? readNumber(parts.seconds, leniency) : lenient(parts.seconds);
        if (!seconds || (strict && (*seconds < 0.0 || *seconds > 60.0))) {
            return refusedPart(AnglePart::Seconds);
        }
        value = dmsToDegrees(degrees, minutes, *seconds);
    } else {
        const std::optional<double> minutes =
            strict ? readNumber(parts.minutes, leniency) : lenient(parts.minutes);
        if (!minutes || (strict && (*minutes < 0.0 || *minutes > 60.0))) {
            return refusedPart(AnglePart::Minutes);
        }
        value = dmToDegrees(degrees, *minutes);
    }
    AngleReading r;
    r.degrees = finiteOrNone(value);
    return r;
}

std::optional<double> readFileCoordinate(std::string_view text, CoordType inputType) {
    // The usual field of an easting, a northing or decimal degrees is its number alone: no
    // blank, quote, letter or exponent around it. The general reading below comes to its
    // leading number then: read exactly from its digits where they allow it, else in one pass.
    const bool decimal = inputType != CoordType::DegMinSec && inputType != CoordType::DegMin;
    double plain = 0.0;
    if (decimal && exactPlainDecimal(text, plain)) {
        return plain;
    }
    if (decimal && !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        })) {
        if (!hasNumberStart(text) || text.size() > kMaxNumberFieldLength) {
            return std::nullopt;
        }
        return finiteOrNone(leadingDecimal(text));
    }
    const std::optional<CoordinateText> coordinate = coordinateText(text);
    if (!coordinate) {
        return std::nullopt;
    }
    std::optional<double> value;
    if (inputType != CoordType::DegMinSec && inputType != CoordType::DegMin) {
        if (!hasNumberStart(coordinate->body)) {
            return std::nullopt;
        }
        value = fileFieldNumber(coordinate->body);
    } else {
        std::string_view parts[3];
        splitAngleParts(coordinate->body, parts);
        value = readAngle({parts[0], parts[1], parts[2]}, inputType, NumberLeniency::FileField)
                    .degrees;
    }
    if (!value) {
        return std::nullopt;
    }
    return coordinate->hemisphereSign < 0 ? -*value : *value;
}

bool readExactDecimal(std::string_view text, double& value) {
    return exactPlainDecimal(text, value);
}

std::size_t writeNumberText(char* buffer, double value, int decimals, TextRounding rounding) {
    switch (rounding) {
        case TextRounding::WindowG15: {
            const double v = decimals == kAsItStands ? value : roundDecimals(value, decimals);
            return copyText(buffer, formatG15(v == 0.0 ? 0.0 : v));
        }
        case TextRounding::WindowFixed: {
            const double v = roundDecimals(value, decimals);
            return copyText(buffer, formatFixed(v == 0.0 ? 0.0 : v, decimals));
        }
        case TextRounding::BinaryFixed:
            break;
    }
    return writeBinaryFixed(buffer, value, decimals);
}

std::string numberText(double value, int decimals, TextRounding rounding) {
    char buffer[kNumberTextCapacity];
    return std::string(buffer, writeNumberText(buffer, value, decimals, rounding));
}

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";       // U+00B0
constexpr std::string_view kPrime = "\xE2\x80\xB2";        // U+2032
constexpr std::string_view kDoublePrime = "\xE2\x80\xB3";  // U+2033

// The symbol of an angle part at position i of a text: its part (1 degrees, 2 minutes, 3
// seconds, 0 for none) and its length in bytes.
struct PartSymbol {
    int part = 0;
    std::size_t length = 0;
};

PartSymbol partSymbolAt(std::string_view text, std::size_t i) {
    const std::string_view at = text.substr(i);
    auto starts = [at](std::string_view symbol) { return at.substr(0, symbol.size()) == symbol; };
    if (starts(kDegreeSign))
        return {1, kDegreeSign.size()};
    if (starts(kPrime))
        return {2, kPrime.size()};
    if (starts(kDoublePrime))
        return {3, kDoublePrime.size()};
    if (starts("''"))
        return {3, 2};
    if (starts("'"))
        return {2, 1};
    if (starts("\""))
        return {3, 1};
    return {};
}

bool endsAnglePart(std::string_view text, std::size_t i) {
    return i >= text.size() || isBlank(text[i]) || text[i] == ',' ||
           partSymbolAt(text, i).part != 0;
}

bool isLetterOfAngle(char c, bool isLatitude) {
    const char upper = static_cast<char>(c & ~0x20);
    return isLatitude ? upper == 'N' || upper == 'S' : upper == 'E' || upper == 'W';
}

// A hemisphere letter at i that no other letter touches.
bool isLoneHemisphereLetter(std::string_view text, std::size_t i) {
    return i < text.size() && hemisphereSign(text[i]) != 0 &&
           (i == 0 || !isAsciiLetter(text[i - 1])) &&
           (i + 1 >= text.size() || !isAsciiLetter(text[i + 1]));
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return i;
}

WrittenAngle refusedAngle(WrittenAngleFault fault, std::size_t end) {
    WrittenAngle r;
    r.fault = fault;
    r.end = end;
    return r;
}

// Minutes and seconds are written with two integer digits ("04.123").
void appendTwoDigitNumber(std::string& out, double value, int decimals) {
    if (value < 10.0) {
        out += '0';
    }
    char buffer[kNumberTextCapacity];
    out.append(buffer, writeNumberText(buffer, value, decimals, TextRounding::BinaryFixed));
}

}  // namespace

WrittenAngle readWrittenAngle(std::string_view line, std::size_t from, CoordType form,
                              bool isLatitude) {
    const int parts = form == CoordType::DegMinSec ? 3 : 2;
    std::size_t i = skipBlanks(line, from);
    int letterSign = 0;
    if (isLoneHemisphereLetter(line, i)) {
        if (!isLetterOfAngle(line[i], isLatitude)) {
            return refusedAngle(WrittenAngleFault::WrongLetter, i);
        }
        letterSign = hemisphereSign(line[i]);
        i = skipBlanks(line, i + 1);
    }
    std::string_view texts[3];
    for (int k = 0; k < parts; ++k) {
        if (k > 0) {
            i = skipBlanks(line, i);
        }
        const std::size_t start = i;
        while (!endsAnglePart(line, i)) {
            ++i;
        }
        std::string_view token = line.substr(start, i - start);
        // The last part may carry its hemisphere letter ("30.5S").
        if (k == parts - 1 && token.size() > 1 &&
            isLoneHemisphereLetter(line, start + token.size() - 1)) {
            if (letterSign != 0) {
                return refusedAngle(WrittenAngleFault::Shape, i);
            }
            if (!isLetterOfAngle(token.back(), isLatitude)) {
                return refusedAngle(WrittenAngleFault::WrongLetter, i);
            }
            letterSign = hemisphereSign(token.back());
            token.remove_suffix(1);
        }
        // A part missing before a hemisphere letter ("33°52′S" of the DMS form).
        if (token.empty() || (token.size() == 1 && isLoneHemisphereLetter(line, start))) {
            return refusedAngle(WrittenAngleFault::Shape, i);
        }
        texts[k] = token;
        const PartSymbol symbol = partSymbolAt(line, i);
        if (symbol.part != 0) {
            if (symbol.part != k + 1) {
                return refusedAngle(WrittenAngleFault::Shape, i);
            }
            i += symbol.length;
        }
    }
    // A letter after the last part, attached or after blanks; after blanks, a letter of the
    // other coordinate begins the next angle.
    if (letterSign == 0) {
        const std::size_t j = skipBlanks(line, i);
        if (isLoneHemisphereLetter(line, j) &&
            (j + 1 >= line.size() || !(line[j + 1] >= '0' && line[j + 1] <= '9'))) {
            if (isLetterOfAngle(line[j], isLatitude)) {
                letterSign = hemisphereSign(line[j]);
                i = j + 1;
            } else if (j == i) {
                return refusedAngle(WrittenAngleFault::WrongLetter, i);
            }
        }
    }
    if (i < line.size() && !isBlank(line[i]) && line[i] != ',') {
        return refusedAngle(WrittenAngleFault::Shape, i);
    }
    if (letterSign != 0 && (texts[0].front() == '-' || texts[0].front() == '+')) {
        return refusedAngle(WrittenAngleFault::SignAndLetter, i);
    }
    const AngleReading reading =
        readAngle({texts[0], texts[1], texts[2]}, form, NumberLeniency::StrictField);
    WrittenAngle r;
    r.end = i;
    if (!reading.degrees) {
        r.fault = WrittenAngleFault::Part;
        r.part = reading.refused;
        return r;
    }
    r.degrees = letterSign < 0 ? -*reading.degrees : *reading.degrees;
    return r;
}

void appendSymbolAngle(std::string& out, double degrees, bool isLatitude, CoordType form,
                       int decimals) {
    std::string whole;
    if (form == CoordType::DegMinSec) {
        const DegreesParts p = roundedDms(degrees, isLatitude, decimals);
        whole = p.degrees;
        out += whole.front() == '-' ? whole.substr(1) : whole;
        out += kDegreeSign;
        appendTwoDigitNumber(out, p.minutes, 0);
        out += kPrime;
        appendTwoDigitNumber(out, p.seconds, decimals);
        out += kDoublePrime;
    } else {
        const DegreesMinutes m = roundedDm(degrees, isLatitude, decimals);
        whole = m.degrees;
        out += whole.front() == '-' ? whole.substr(1) : whole;
        out += kDegreeSign;
        appendTwoDigitNumber(out, m.minutes, decimals);
        out += kPrime;
    }
    const bool negative = whole.front() == '-';
    out += isLatitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
}

}  // namespace korimba
