#include "fileconv/delimited.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <charconv>

#include "geodesy/angle_text.h"
#include "text/number_text.h"

namespace korimba {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool keptInNumber(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// A number beyond the range of a double, read by strtod in the "C" locale: infinity on
// overflow, as strtod gives it, or the nearest value on underflow.
double outOfRangeNumber(const char* begin, const char* end) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text(begin, end);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// The longest leading decimal number of a text made only of digits, signs, points and exponent
// letters, as strtod reads it; 0 when there is none.
double leadingNumber(const char* begin, const char* end) {
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p == '+' || *p == '-') {
        return 0.0;
    }
    double value = 0.0;
    const auto r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        return outOfRangeNumber(begin, end);
    }
    if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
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

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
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

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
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
    if (c.body.find_first_of("0123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    if (c.hemisphereSign != 0 && (c.body.front() == '-' || c.body.front() == '+')) {
        return std::nullopt;
    }
    return c;
}

// Whether the characters a number keeps (see parseNumberField) begin with a decimal number: an
// optional sign, then digits, or a point and a digit.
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

// Calls f(begin, end) for each field of a Comma or Pipe line in order; f returns false to stop.
template <typename F>
void forEachDelimitedField(std::string_view line, char delimiter, F&& f) {
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            inside = !inside;
        } else if (c == delimiter && !inside) {
            if (!f(start, i)) {
                return;
            }
            start = i + 1;
        }
    }
    f(start, line.size());
}

// The same for the blank-separated runs of a Space line.
template <typename F>
void forEachBlankField(std::string_view line, F&& f) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && isBlank(line[i])) {
            ++i;
        }
        if (i == n) {
            return;
        }
        const std::size_t start = i;
        while (i < n && !isBlank(line[i])) {
            ++i;
        }
        if (!f(start, i)) {
            return;
        }
    }
}

template <typename F>
void forEachField(std::string_view line, DelimiterKind kind, F&& f) {
    if (kind == DelimiterKind::Space) {
        forEachBlankField(line, f);
    } else {
        forEachDelimitedField(line, outputSeparator(kind), f);
    }
}

}  // namespace

char outputSeparator(DelimiterKind kind) {
    switch (kind) {
        case DelimiterKind::Comma:
            return ',';
        case DelimiterKind::Pipe:
            return '|';
        case DelimiterKind::Space:
            break;
    }
    return ' ';
}

std::string_view withoutLineEnd(std::string_view line) {
    for (int k = 0; k < 2; ++k) {
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
    }
    return line;
}

std::string_view extractField(std::string_view line, int n, DelimiterKind kind) {
    std::string_view field;
    int k = 0;
    forEachField(line, kind, [&](std::size_t begin, std::size_t end) {
        if (k++ == n) {
            field = line.substr(begin, end - begin);
            return false;
        }
        return true;
    });
    return field;
}

int countFields(std::string_view line, DelimiterKind kind) {
    int count = 0;
    forEachField(line, kind, [&count](std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

void splitFields(std::string_view line, DelimiterKind kind, std::vector<std::string_view>& fields) {
    fields.clear();
    forEachField(line, kind, [&](std::size_t begin, std::size_t end) {
        fields.push_back(line.substr(begin, end - begin));
        return true;
    });
}

std::string_view stripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    return text;
}

double parseNumberField(std::string_view text) {
    // The usual field holds nothing but the number: read it in place.
    std::size_t i = 0;
    while (i < text.size() && keptInNumber(text[i])) {
        ++i;
    }
    if (i == text.size()) {
        if (text.size() > kMaxNumberFieldLength) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return leadingNumber(text.data(), text.data() + text.size());
    }
    char kept[kMaxNumberFieldLength];
    std::size_t n = 0;
    for (const char c : text) {
        if (keptInNumber(c)) {
            if (n == kMaxNumberFieldLength) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            kept[n++] = c;
        }
    }
    return leadingNumber(kept, kept + n);
}

double parseCoordinateField(std::string_view text, CoordType inputType) {
    constexpr double kNoCoordinate = std::numeric_limits<double>::quiet_NaN();
    const std::optional<CoordinateText> coordinate = coordinateText(text);
    if (!coordinate) {
        return kNoCoordinate;
    }
    double value = 0.0;
    if (inputType != CoordType::DegMinSec && inputType != CoordType::DegMin) {
        if (!hasNumberStart(coordinate->body)) {
            return kNoCoordinate;
        }
        value = parseNumberField(coordinate->body);
    } else {
        std::string_view parts[3];
        const int count = splitAngleParts(coordinate->body, parts);
        for (int k = 0; k < count; ++k) {
            if (!hasNumberStart(parts[k])) {
                return kNoCoordinate;
            }
        }
        const std::string degrees(parts[0]);
        if (inputType == CoordType::DegMin) {
            const double minutes = count > 1 ? parseNumberPrefix(std::string(parts[1])) : 0.0;
            value = dmToDegrees(degrees, minutes);
        } else {
            const int minutes = count > 1 ? leadingInt(std::string(parts[1])) : 0;
            const double seconds = count > 2 ? parseNumberPrefix(std::string(parts[2])) : 0.0;
            value = dmsToDegrees(degrees, minutes, seconds);
        }
    }
    if (!std::isfinite(value)) {
        return kNoCoordinate;
    }
    return coordinate->hemisphereSign < 0 ? -value : value;
}

}  // namespace korimba
