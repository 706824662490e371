#include "tools/convergence/leading_number.h"

#include <cmath>

#include "text/number_text.h"

namespace korimba {

bool readLeadingNumber(Dialog& dialog, int id, double& value) {
    const double v = leadingDecimal(dialog.text(id));
    if (!std::isfinite(v)) {
        dialog.message(enterNumberMessage(), MessageButtons::Ok, MessageIcon::Warning);
        dialog.view().setFocus(id);
        return false;
    }
    value = v;
    return true;
}

}  // namespace korimba
