/*
 * Moves the panel's contents between the dialog's controls and the window state: readPanel checks
 * and stores field by field, and showPanel writes the state back. The first field that fails gets
 * a message and the focus, and reading stops there. Earlier fields are already stored by then, so
 * after a false return the state mixes new and old values. The ranges checked in readPanel are
 * worded again in fieldMessage, and the two have to agree.
 */
#include "main_window/korimba_dlg.h"

#include <algorithm>
#include <optional>

#include "conversion/point_text.h"
#include "main_window/main_window_ids.h"

namespace korimba {

using namespace mw;

namespace {
// The whole degrees a degrees field may hold.
int degreesLimit(int id) {
    // Any id other than the two input latitudes counts as a longitude, so a further latitude field
    // has to be named here or it would accept up to 180.
    return id == kInDmsLatDeg || id == kInDmLatDeg ? 90 : 180;
}
}  // namespace

// Writes to degrees only after the check, so a refused text leaves the caller's string as it was.
// Kept as a number, "-0" would become 0, and 0 degrees 30 minutes south would turn into north.
bool CKorimbaDlg::readDegrees(int id, std::string& degrees) {
    // An integer within the row's range; the text is kept as typed, so that "-0" stays negative.
    const std::string t = text(id);
    const std::optional<int> value = readInteger(t, NumberLeniency::StrictField);
    const int limit = degreesLimit(id);
    if (!value || *value < -limit || *value > limit) {
        // No text is passed, so the message comes from fieldMessage, which states the same limits
        // of 90 or 180; change them together.
        refuseField(id);
        return false;
    }
    degrees = t;
    return true;
}

bool CKorimbaDlg::readNumberField(int id, double& value) {
    const std::optional<double> v = readNumber(text(id), NumberLeniency::StrictField);
    if (!v) {
        // The text is given here because fieldMessage would name a range for some ids, such as 0
        // to 60 for seconds, when the trouble is that no number was typed.
        refuseField(id, enterNumberMessage());
        return false;
    }
    value = *v;
    return true;
}

bool CKorimbaDlg::readNumberField(int id, double low, double high, double& value) {
    // Read into a local first, so that a number out of range, such as 61 seconds, does not reach
    // the caller's value.
    double v = 0.0;
    if (!readNumberField(id, v)) {
        return false;
    }
    // Both ends are allowed: 60 passes for seconds, whereas whole minutes stop at 59.
    if (v < low || v > high) {
        refuseField(id, numberRangeMessage(low, high));
        return false;
    }
    value = v;
    return true;
}

bool CKorimbaDlg::readPanel() {
    MainWindowState& s = state_;
    // A negative index, as from a list with nothing selected, is raised to 0 and reads as the
    // first item. The other lists below are read the same way.
    s.inputDatum = static_cast<DatumId>(std::max(0, selection(kInputDatum)));
    s.outputDatum = static_cast<DatumId>(std::max(0, selection(kOutputDatum)));
    // The order of the fields is the order of their checks.
    if (!readNumberField(kInEasting, s.inEasting) || !readNumberField(kInNorthing, s.inNorthing) ||
        !readNumberField(kOutEasting, s.outEasting) || !readNumberField(kOutNorthing, s.outNorthing) ||
        !readNumberField(kInDmsLatSec, 0, 60, s.in.latSeconds)) {
        return false;
    }
    // The output degrees are copied as text without a range check, as the user cannot type in
    // them; their minutes and seconds still have to parse.
    s.out.lonDegrees = text(kOutDmsLonDeg);
    if (!readInt(kOutDmsLonMin, s.out.lonMinutes) || !readNumberField(kOutDmsLonSec, s.out.lonSeconds)) {
        return false;
    }
    if (!readDegrees(kInDmsLatDeg, s.in.latDegrees)) {
        return false;
    }
    s.out.latDegrees = text(kOutDmsLatDeg);
    if (!readIntInRange(kInDmsLatMin, 0, 59, s.in.latMinutes) ||
        !readInt(kOutDmsLatMin, s.out.latMinutes)) {
        return false;
    }
    if (!readDegrees(kInDmsLonDeg, s.in.lonDegrees) ||
        !readIntInRange(kInDmsLonMin, 0, 59, s.in.lonMinutes) ||
        !readNumberField(kInDmsLonSec, 0, 60, s.in.lonSeconds) ||
        !readNumberField(kInDdLat, -90, 90, s.in.latitude) ||
        !readNumberField(kOutDdLat, s.out.latitude) || !readNumberField(kOutDdLon, s.out.longitude) ||
        !readNumberField(kInDdLon, s.in.longitude) || !readNumberField(kOutDmsLatSec, s.out.latSeconds)) {
        return false;
    }
    // Only the selected type is stored. activeInputType is left alone, as making the selection
    // active is the work of recomputeInput.
    s.inputType = static_cast<CoordType>(std::max(0, selection(kInCoordType)));
    s.inEastingDigits = text(kInEastDigits);
    s.inNorthingDigits = text(kInNorthDigits);
    s.zoneText = text(kZoneText);
    s.outputType = static_cast<CoordType>(std::max(0, selection(kOutCoordType)));
    if (!readDegrees(kInDmLatDeg, s.in.dmLatDegrees) ||
        !readDegrees(kInDmLonDeg, s.in.dmLonDegrees) ||
        !readNumberField(kInDmLatMin, 0, 60, s.in.dmLatMinutes) ||
        !readNumberField(kInDmLonMin, 0, 60, s.in.dmLonMinutes)) {
        return false;
    }
    s.out.dmLatDegrees = text(kOutDmLatDeg);
    if (!readNumberField(kOutDmLatMin, s.out.dmLatMinutes)) {
        return false;
    }
    s.out.dmLonDegrees = text(kOutDmLonDeg);
    if (!readNumberField(kOutDmLonMin, s.out.dmLonMinutes) || !readIntInRange(kZone, 1, 60, s.zone)) {
        return false;
    }
    s.hemisphere = static_cast<Hemisphere>(std::max(0, selection(kHemisphere)));
    s.keepOnTop = checked(kKeepOnTop);
    // Read only to check that the field holds an integer, then dropped: the points themselves are
    // in the polyline, and showPanel takes the count from there.
    int count = 0;
    if (!readInt(kPolylineCount, count) || !readIntInRange(kIsgSubZone, 1, 3, s.isgSubZone)) {
        return false;
    }
    s.inputHeightType = static_cast<HeightType>(std::max(0, selection(kInHeightType)));
    s.outputHeightType = static_cast<HeightType>(std::max(0, selection(kOutHeightType)));
    return readNumberField(kInHeight, s.inHeight) && readNumberField(kOutHeight, s.outHeight);
}

// Writes the whole state to the controls. Only text fields can be spared through typedField; the
// lists and the check box are set regardless.
void CKorimbaDlg::showPanel(int typedField) {
    const MainWindowState& s = state_;
    // The field being typed in keeps its text: "1e+16" must not replace sixteen nines.
    auto setText = [this, typedField](int id, const std::string& text) {
        // The lambda hides Dialog::setText, so the number and integer helpers go through this test
        // as well.
        if (id != typedField)
            Dialog::setText(id, text);
    };
    // The text holds 15 significant digits, so a later readPanel may get a slightly rounded value:
    // 0.1 + 0.2 is shown, and read back, as 0.3.
    auto number = [&setText](int id, double v) { setText(id, shownNumber(v)); };
    auto integer = [&setText](int id, int v) { setText(id, std::to_string(v)); };
    setSelection(kInputDatum, static_cast<int>(s.inputDatum));
    setSelection(kOutputDatum, static_cast<int>(s.outputDatum));
    setSelection(kInCoordType, static_cast<int>(s.inputType));
    setSelection(kOutCoordType, static_cast<int>(s.outputType));
    setSelection(kHemisphere, static_cast<int>(s.hemisphere));
    setSelection(kInHeightType, static_cast<int>(s.inputHeightType));
    setSelection(kOutHeightType, static_cast<int>(s.outputHeightType));
    setChecked(kKeepOnTop, s.keepOnTop);
    number(kInEasting, s.inEasting);
    number(kInNorthing, s.inNorthing);
    setText(kInEastDigits, s.inEastingDigits);
    setText(kInNorthDigits, s.inNorthingDigits);
    number(kOutEasting, s.outEasting);
    number(kOutNorthing, s.outNorthing);
    // Both panels have the same twelve geographic fields, so one loop fills them and the flag
    // picks the input or the output control.
    const std::pair<const GeographicFields*, bool> panels[] = {{&s.in, true}, {&s.out, false}};
    for (const auto& [f, input] : panels) {
        // Degrees are written as the text they are stored as, not through the integer helper,
        // which would lose the sign of "-0".
        setText(input ? kInDmsLatDeg : kOutDmsLatDeg, f->latDegrees);
        integer(input ? kInDmsLatMin : kOutDmsLatMin, f->latMinutes);
        number(input ? kInDmsLatSec : kOutDmsLatSec, f->latSeconds);
        setText(input ? kInDmsLonDeg : kOutDmsLonDeg, f->lonDegrees);
        integer(input ? kInDmsLonMin : kOutDmsLonMin, f->lonMinutes);
        number(input ? kInDmsLonSec : kOutDmsLonSec, f->lonSeconds);
        setText(input ? kInDmLatDeg : kOutDmLatDeg, f->dmLatDegrees);
        number(input ? kInDmLatMin : kOutDmLatMin, f->dmLatMinutes);
        setText(input ? kInDmLonDeg : kOutDmLonDeg, f->dmLonDegrees);
        number(input ? kInDmLonMin : kOutDmLonMin, f->dmLonMinutes);
        number(input ? kInDdLat : kOutDdLat, f->latitude);
        number(input ? kInDdLon : kOutDdLon, f->longitude);
    }
    number(kInHeight, s.inHeight);
    number(kOutHeight, s.outHeight);
    setText(kZoneText, s.zoneText);
    integer(kZone, s.zone);
    integer(kIsgSubZone, s.isgSubZone);
    integer(kPolylineCount, static_cast<int>(s.polyline.size()));
}

std::string CKorimbaDlg::fieldMessage(int id) {
    switch (id) {
        case kInDmsLatSec:
        case kInDmsLonSec:
        case kInDmLatMin:
        case kInDmLonMin:
            return numberRangeMessage(0, 60);
        case kInDmsLatMin:
        case kInDmsLonMin:
            return integerRangeMessage(0, 59);
        case kInDdLat:
            return numberRangeMessage(-90, 90);
        case kInDmsLatDeg:
        case kInDmLatDeg:
            return integerRangeMessage(-90, 90);
        case kInDmsLonDeg:
        case kInDmLonDeg:
            return integerRangeMessage(-180, 180);
        // Also serves the input decimal longitude, which readPanel takes as any number, without
        // limits.
        default:
            return enterNumberMessage();
    }
}

// A latitude or longitude spread over several fields is represented by its degrees field, which is
// where the focus then goes.
int CKorimbaDlg::controlOf(InputField field) {
    switch (field) {
        case InputField::Easting:
            return kInEasting;
        case InputField::Northing:
            return kInNorthing;
        case InputField::DmsLatitude:
            return kInDmsLatDeg;
        case InputField::DmsLongitude:
            return kInDmsLonDeg;
        case InputField::DmLatitude:
            return kInDmLatDeg;
        case InputField::DmLongitude:
            return kInDmLonDeg;
        case InputField::DdLatitude:
            return kInDdLat;
        case InputField::DdLongitude:
            return kInDdLon;
        // Leaves the switch for the return below, so that every path gives an id. With no default,
        // a compiler can warn when a new InputField has no case.
        case InputField::Height:
            break;
    }
    return kInHeight;
}

// An empty text stands for the field's standard message, the same convention as in the refuse
// service. The focus is set last, after the message, so that the user ends up in the field to
// correct.
void CKorimbaDlg::refuseField(int id, const std::string& text) {
    message(text.empty() ? fieldMessage(id) : text, MessageButtons::Ok, MessageIcon::Warning);
    view().setFocus(id);
}

}  // namespace korimba
