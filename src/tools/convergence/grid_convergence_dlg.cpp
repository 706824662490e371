#include "tools/convergence/grid_convergence_dlg.h"

#include <utility>

#include "tools/convergence/convergence_formulas.h"
#include "tools/convergence/leading_number.h"
#include "tools/convergence/tool_layout.h"

namespace korimba {

using D = CGridConvergenceDlg;

DialogTemplate gridConvergenceDialogTemplate() {
    ToolLayout l(D::kDialogId, "Grid convergence", 104, 73);
    l.field("Latitude (-ve for south):", D::kLatitude, ControlKind::Edit);
    l.field("Longitude (-ve for west):", D::kLongitude, ControlKind::Edit);
    l.button(D::kCompute, "Compute", ControlKind::DefaultButton);
    l.gap();
    l.field("Zone:", D::kZone, ControlKind::ReadOnlyEdit);
    l.field("Central meridian:", D::kCentralMeridian, ControlKind::ReadOnlyEdit);
    l.field("Grid convergence (DMS):", D::kDms, ControlKind::ReadOnlyEdit);
    l.field("Grid convergence (DM):", D::kDm, ControlKind::ReadOnlyEdit);
    l.field("Grid convergence (Dec Deg):", D::kDecimalDegrees, ControlKind::ReadOnlyEdit);
    return l.done();
}

CGridConvergenceDlg::CGridConvergenceDlg(Platform& platform, std::string latitudeText,
                                         std::string longitudeText)
    : Dialog(platform, gridConvergenceDialogTemplate()),
      latitudeText_(std::move(latitudeText)),
      longitudeText_(std::move(longitudeText)) {}

void CGridConvergenceDlg::onInit() {
    setText(kLatitude, latitudeText_);
    setText(kLongitude, longitudeText_);
}

void CGridConvergenceDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::Clicked && (id == kCompute || id == IDOK)) {
        compute();
        return;
    }
    Dialog::onCommand(id, event);
}

void CGridConvergenceDlg::compute() {
    static constexpr int kResults[] = {kZone, kCentralMeridian, kDms, kDm, kDecimalDegrees};
    double latitude = 0.0;
    double longitude = 0.0;
    if (!readLeadingNumber(*this, kLatitude, latitude) ||
        !readDoubleInRange(kLongitude, -180.0, 180.0, longitude)) {
        // No answer stands beside a position that was refused.
        for (int id : kResults) {
            setText(id, "");
        }
        return;
    }
    const ConvergenceTexts t = convergenceTexts(gridConvergence(latitude, longitude));
    setText(kZone, t.zone);
    setText(kCentralMeridian, t.centralMeridian);
    setText(kDms, t.dms);
    setText(kDm, t.dm);
    setText(kDecimalDegrees, t.decimalDegrees);
}

}  // namespace korimba
