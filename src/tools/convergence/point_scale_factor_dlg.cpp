#include "tools/convergence/point_scale_factor_dlg.h"

#include <utility>

#include "text/number_text.h"
#include "tools/convergence/convergence_formulas.h"
#include "tools/convergence/leading_number.h"
#include "tools/convergence/tool_layout.h"

namespace korimba {

using D = CPointScaleFactorDlg;

DialogTemplate pointScaleFactorDialogTemplate() {
    ToolLayout l(D::kDialogId, "Point scale factor", 108, 70, true);
    l.field("Easting:", D::kEasting, ControlKind::Edit, "mE");
    l.field("Northing:", D::kNorthing, ControlKind::Edit, "mN");
    l.field("Height:", D::kHeight, ControlKind::Edit, "m");
    l.button(D::kCompute, "Compute", ControlKind::DefaultButton);
    l.gap();
    l.field("Grid Scale Factor:", D::kGridScaleFactor, ControlKind::ReadOnlyEdit);
    l.field("Elevation factor:", D::kElevationFactor, ControlKind::ReadOnlyEdit);
    l.field("Combined Scale Factor:", D::kCombinedScaleFactor, ControlKind::ReadOnlyEdit);
    l.field("1 / (Combined Scale Factor):", D::kInverseCombined, ControlKind::ReadOnlyEdit);
    return l.done();
}

CPointScaleFactorDlg::CPointScaleFactorDlg(Platform& platform, std::string eastingText,
                                           std::string northingText, std::string heightText)
    : Dialog(platform, pointScaleFactorDialogTemplate()),
      eastingText_(std::move(eastingText)),
      northingText_(std::move(northingText)),
      heightText_(std::move(heightText)) {}

void CPointScaleFactorDlg::onInit() {
    setText(kEasting, eastingText_);
    setText(kNorthing, northingText_);
    setText(kHeight, heightText_);
}

void CPointScaleFactorDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::Clicked && id == kCompute) {
        compute();
        return;
    }
    Dialog::onCommand(id, event);
}

void CPointScaleFactorDlg::compute() {
    static constexpr int kResults[] = {kGridScaleFactor, kElevationFactor, kCombinedScaleFactor,
                                       kInverseCombined};
    double easting = 0.0;
    double northing = 0.0;  // read with the others, though the factors do not depend on it
    double height = 0.0;
    if (!readLeadingNumber(*this, kEasting, easting) || !readDouble(kNorthing, northing) ||
        !readLeadingNumber(*this, kHeight, height)) {
        // No answer stands beside a value that was refused.
        for (int id : kResults) {
            setText(id, "");
        }
        return;
    }
    const PointScaleFactors f = pointScaleFactor(easting, height);
    setText(kGridScaleFactor, formatFixed(f.grid, 8));
    setText(kElevationFactor, formatFixed(f.elevation, 8));
    setText(kCombinedScaleFactor, formatFixed(f.combined, 8));
    setText(kInverseCombined, formatFixed(f.inverseCombined, 8));
}

}  // namespace korimba
