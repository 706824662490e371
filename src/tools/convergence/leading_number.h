#pragma once

#include <string>

#include "platform/dialog.h"

namespace korimba {

// The number at the start of a text as the C library reads it (white space, a sign, the longest
// number that follows; 0 when there is none), whatever the locale: "12 m" is 12, "abc" 0. A
// number too large for a double is infinite, as the C library gives it, and one too small is 0.
double leadingNumber(const std::string& text);

// A calculator's field read as leadingNumber reads it. Only a value that is not finite (an
// overflow such as "1e400", "inf", "nan") is refused, with the standard message and the focus on
// the field, since no factor or angle follows from it.
bool readLeadingNumber(Dialog& dialog, int id, double& value);

}  // namespace korimba
