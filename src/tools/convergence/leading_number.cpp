#include "tools/convergence/leading_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace korimba {

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the number text [begin, end) has an exponent with a minus sign.
bool negativeExponent(const char* begin, const char* end) {
    for (const char* c = begin; c + 1 < end; ++c) {
        if ((*c == 'e' || *c == 'E') && c[1] == '-') {
            return true;
        }
    }
    return false;
}

}  // namespace

double leadingNumber(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && isCSpace(*p)) {
        ++p;
    }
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
        // Out of a double's range one way or the other: the wider type tells which, and beyond
        // its range too the sign of the exponent.
        long double wide = 0.0L;
        const auto w = std::from_chars(p, end, wide, std::chars_format::general);
        const bool tiny = w.ec == std::errc() ? std::fabs(wide) < 1.0L : negativeExponent(p, r.ptr);
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

bool readLeadingNumber(Dialog& dialog, int id, double& value) {
    const double v = leadingNumber(dialog.text(id));
    if (!std::isfinite(v)) {
        dialog.message(enterNumberMessage(), MessageButtons::Ok, MessageIcon::Warning);
        dialog.view().setFocus(id);
        return false;
    }
    value = v;
    return true;
}

}  // namespace korimba
