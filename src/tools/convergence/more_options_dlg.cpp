#include "tools/convergence/more_options_dlg.h"

#include <cmath>

#include "text/number_text.h"
#include "tools/convergence/grid_convergence_dlg.h"
#include "tools/convergence/point_scale_factor_dlg.h"
#include "tools/convergence/tool_layout.h"

namespace korimba {

using D = CMoreOptionsDlg;

DialogTemplate chooseDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(D::kDialogId, "Choose...", 125, 60);
    addControl(t, D::kGridConvergence, ControlKind::PushButton, "Grid convergence",
               {7, 7, 111, 15});
    addControl(t, D::kPointScaleFactor, ControlKind::PushButton, "Point scale factor",
               {7, 23, 111, 15});
    addControl(t, IDCANCEL, ControlKind::PushButton, "Cancel", {7, 39, 111, 14});
    return t;
}

std::string wholeNumberText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // + 0.0 turns the -0 of a value between -1 and 0 into 0, as an integer shows it.
    return formatFixed(std::trunc(value) + 0.0, 0);
}

CMoreOptionsDlg::CMoreOptionsDlg(Platform& platform, const OutputPosition& output)
    : Dialog(platform, chooseDialogTemplate()), output_(output) {}

void CMoreOptionsDlg::onInit() {
    view().setFocus(kGridConvergence);
}

void CMoreOptionsDlg::onCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked) {
        return;
    }
    if (id == kGridConvergence) {
        CGridConvergenceDlg(platform(), formatFixed(output_.latitude, 6),
                            formatFixed(output_.longitude, 6))
            .doModal();
        endDialog(IDOK);
    } else if (id == kPointScaleFactor) {
        CPointScaleFactorDlg(platform(), wholeNumberText(output_.easting),
                             wholeNumberText(output_.northing), "0")
            .doModal();
        endDialog(IDOK);
    } else if (id == IDCANCEL) {
        endDialog(IDCANCEL);
    }
}

bool CMoreOptionsDlg::onKey(DialogKey key) {
    if (key == DialogKey::Enter) {
        const int focused = view().focus();
        if (focused == kGridConvergence || focused == kPointScaleFactor || focused == IDCANCEL) {
            onCommand(focused, ControlEvent::Clicked);
        }
        return true;
    }
    return Dialog::onKey(key);
}

}  // namespace korimba
