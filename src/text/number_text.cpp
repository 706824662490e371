#include "text/number_text.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace korimba {

std::string formatFixed(double value, int decimals) {
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

std::string formatG15(double value) {
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, r.ptr);
}

namespace {
// C's isspace in the "C" locale, whatever locale the process runs in.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without surrounding white space, and a leading "+" dropped.
std::string trimmed(const std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isCSpace(text[b]))
        ++b;
    while (e > b && isCSpace(text[e - 1]))
        --e;
    std::string t = text.substr(b, e - b);
    if (!t.empty() && t[0] == '+') {
        t.erase(0, 1);
    }
    return t;
}
}  // namespace

bool parseDecimal(const std::string& text, double& value) {
    const std::string t = trimmed(text);
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

bool parseInteger(const std::string& text, int& value) {
    const std::string t = trimmed(text);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        return false;
    }
    value = v;
    return true;
}

namespace {
// Whether the text is a beginning of "[blanks][sign]digits[.digits][(e|E)[sign]digits]".
bool isDecimalBeginning(const std::string& text, bool integer) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool anyDigit = false;
    auto digits = [&] {
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            ++i;
            anyDigit = true;
        }
    };
    while (i < n && isCSpace(text[i]))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    digits();
    if (!integer) {
        if (i < n && text[i] == '.') {
            ++i;
            digits();
        }
        if (i < n && anyDigit && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < n && (text[i] == '+' || text[i] == '-'))
                ++i;
            digits();
        }
    }
    return i == n;
}
}  // namespace

bool isUnfinishedDecimal(const std::string& text) {
    double v = 0.0;
    return isDecimalBeginning(text, false) && !parseDecimal(text, v);
}

bool isUnfinishedInteger(const std::string& text) {
    int v = 0;
    return isDecimalBeginning(text, true) && !parseInteger(text, v);
}

namespace {
// The leading decimal number by strtod's rule; a number beyond the range of a double gives
// strtod's value when cValueOutOfRange, 0 otherwise.
double scanDecimal(std::string_view text, bool cValueOutOfRange) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && isCSpace(*p)) {
        ++p;
    }
    const char* number = p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p == '+' || *p == '-') {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range && cValueOutOfRange) {
        static const locale_t cLocale =
            newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        const std::string copy(number, end);
        return strtod_l(copy.c_str(), nullptr, cLocale);
    }
    if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}
}  // namespace

double parseNumberPrefix(const std::string& text) {
    return scanDecimal(text, false);
}

double leadingDecimal(std::string_view text) {
    return scanDecimal(text, true);
}

LeadingInteger scanLeadingInteger(const std::string& text) {
    LeadingInteger result;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isCSpace(text[i]))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        result.negative = text[i] == '-';
        ++i;
    }
    double magnitude = 0.0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10.0 + (text[i] - '0');
        result.digits = true;
    }
    if (result.digits) {
        result.value = result.negative ? -magnitude : magnitude;
    }
    return result;
}

int leadingInt(const std::string& text) {
    // The digits' value is exact below 2^53, so every value an int can hold compares exactly;
    // anything longer (infinity included) saturates.
    const double v = scanLeadingInteger(text).value;
    if (v >= INT_MAX) {
        return INT_MAX;
    }
    if (v <= INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

}  // namespace korimba
