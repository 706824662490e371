#include "tools/units/convert_units_dlg.h"

#include <cmath>
#include <string>
#include <vector>

#include "text/number_text.h"
#include "tools/units/unit_conversion.h"

namespace korimba {

namespace {

// Values up to this size convert to every unit without overflowing to infinity.
constexpr double kLargestValue = 1e300;

ControlTemplate control(int id, ControlKind kind, const std::string& text, Rect rect,
                        const std::string& name = "") {
    ControlTemplate c = makeControl(id, kind, text, rect);
    c.accessibleName = name;
    return c;
}

std::vector<std::string> unitNames() {
    std::vector<std::string> names;
    for (const LengthUnit& u : kLengthUnits) {
        names.emplace_back(u.name);
    }
    return names;
}

bool isUnitIndex(int index) {
    return index >= 0 && index < static_cast<int>(kLengthUnits.size());
}

}  // namespace

DialogTemplate convertUnitsDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kConvertUnitsDialogId, "Convert units", 204, 67);
    t.controls = {
        control(IDC_STATIC, ControlKind::Label, "From:", {7, 9, 24, 8}),
        control(kConvertUnitsFrom, ControlKind::Edit, "", {34, 7, 82, 12}, "From"),
        control(kConvertUnitsFromUnit, ControlKind::DropDownList, "", {122, 7, 75, 12},
                "From unit"),
        control(IDC_STATIC, ControlKind::Label, "To:", {7, 27, 24, 8}),
        control(kConvertUnitsTo, ControlKind::ReadOnlyEdit, "", {34, 25, 82, 12}, "To"),
        control(kConvertUnitsToUnit, ControlKind::DropDownList, "", {122, 25, 75, 12}, "To unit"),
        control(IDOK, ControlKind::DefaultButton, "Compute", {93, 46, 50, 14}),
        control(IDCANCEL, ControlKind::PushButton, "Close", {147, 46, 50, 14}),
    };
    t.controls[2].items = unitNames();
    t.controls[5].items = unitNames();
    return t;
}

CConvertUnitsDlg::CConvertUnitsDlg(Platform& platform)
    : Dialog(platform, convertUnitsDialogTemplate()) {}

void CConvertUnitsDlg::onInit() {
    setText(kConvertUnitsFrom, formatG15(0.0));
    setSelection(kConvertUnitsFromUnit, static_cast<int>(LengthUnitIndex::Feet));
    setText(kConvertUnitsTo, formatG15(0.0));
    setSelection(kConvertUnitsToUnit, static_cast<int>(LengthUnitIndex::Metres));
}

void CConvertUnitsDlg::onCommand(int id, ControlEvent event) {
    if (id == IDOK && event == ControlEvent::Clicked) {
        compute();  // the dialog stays open for the next value
        return;
    }
    Dialog::onCommand(id, event);
}

void CConvertUnitsDlg::compute() {
    double value = 0.0;
    if (!readDoubleInRange(kConvertUnitsFrom, -kLargestValue, kLargestValue, value)) {
        return;
    }
    const int from = selection(kConvertUnitsFromUnit);
    const int to = selection(kConvertUnitsToUnit);
    if (!isUnitIndex(from) || !isUnitIndex(to)) {
        return;
    }
    const double result =
        convertLength(value, static_cast<LengthUnitIndex>(from), static_cast<LengthUnitIndex>(to));
    setText(kConvertUnitsTo, formatG15(result));
}

}  // namespace korimba
