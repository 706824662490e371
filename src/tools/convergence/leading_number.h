#pragma once

#include "platform/dialog.h"

namespace korimba {

// A calculator's field read as the C library reads the number at its start, whatever the locale
// (leadingDecimal: "12 m" is 12, "abc" 0). Only a value that is not finite (an overflow such as
// "1e400", "inf", "nan") is refused, with the standard message and the focus on the field, since
// no factor or angle follows from it.
bool readLeadingNumber(Dialog& dialog, int id, double& value);

}  // namespace korimba
