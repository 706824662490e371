#include "tools/utm_zone/zone_tool_dlg.h"

#include <cmath>

#include "text/number_text.h"
#include "tools/utm_zone/zone_tool.h"

namespace korimba {

namespace {

constexpr double kWestmostLongitude = -180.0;
constexpr double kEastmostLongitude = 180.0;

}  // namespace

DialogTemplate zoneToolDialogTemplate() {
    DialogTemplate t = makeDialogTemplate(kZoneToolDialogId, "UTM Zone Tool", 197, 126);
    const auto label = [](const std::string& text, int x, int y) {
        return makeControl(IDC_STATIC, ControlKind::Label, text, {x, y, 66, 8});
    };
    const auto edit = [](int id, ControlKind kind, int x, int y) {
        return makeControl(id, kind, "", {x, y, 46, 12});
    };
    t.controls = {
        label("Enter a longitude", 7, 9),
        edit(kZoneToolLongitude, ControlKind::Edit, 84, 7),
        label("or a zone number", 7, 25),
        edit(kZoneToolZone, ControlKind::Edit, 84, 23),
        makeControl(IDC_STATIC, ControlKind::GroupBox, "Zone properties", {7, 43, 130, 76}),
        label("Zone number", 14, 58),
        edit(kZoneToolZoneNumber, ControlKind::ReadOnlyEdit, 84, 56),
        label("Minimum longitude", 14, 73),
        edit(kZoneToolMinimumLongitude, ControlKind::ReadOnlyEdit, 84, 71),
        label("Maximum longitude", 14, 88),
        edit(kZoneToolMaximumLongitude, ControlKind::ReadOnlyEdit, 84, 86),
        label("Central meridian", 14, 103),
        edit(kZoneToolCentralMeridian, ControlKind::ReadOnlyEdit, 84, 101),
        makeControl(IDOK, ControlKind::DefaultButton, "Close", {141, 7, 50, 14}),
    };
    return t;
}

CZoneToolDlg::CZoneToolDlg(Platform& platform) : Dialog(platform, zoneToolDialogTemplate()) {}

void CZoneToolDlg::onInit() {
    // Longitude 0 and its zone, with that zone's properties filled in from the start.
    put(kZoneToolLongitude, "0");
    longitudeChanged();
}

void CZoneToolDlg::onCommand(int id, ControlEvent event) {
    if (event == ControlEvent::TextChanged) {
        if (id == kZoneToolLongitude) {
            longitudeChanged();
        } else if (id == kZoneToolZone) {
            zoneChanged();
        }
        return;
    }
    Dialog::onCommand(id, event);
}

void CZoneToolDlg::longitudeChanged() {
    // The leading number of the text, as the user types it: "-" or "" count as 0.
    double longitude = parseNumberPrefix(text(kZoneToolLongitude));
    if (std::isnan(longitude)) {
        longitude = 0.0;
    }
    int zone = 0;
    if (longitude < kWestmostLongitude || longitude > kEastmostLongitude) {
        message("Longitudes must be in the range -180 .. 180", MessageButtons::Ok,
                MessageIcon::Warning);
        const bool west = longitude < kWestmostLongitude;
        put(kZoneToolLongitude, west ? "-180" : "180");
        zone = west ? kFirstUtmZone : kLastUtmZone;
    } else {
        zone = utmZoneContaining(longitude);
    }
    put(kZoneToolZone, std::to_string(zone));
    showZoneProperties(zone);
}

void CZoneToolDlg::zoneChanged() {
    const std::string typed = text(kZoneToolZone);
    if (isUnfinishedInteger(typed) && !scanLeadingInteger(typed).digits) {
        return;  // cleared to type a new number, or only a sign so far: wait for the digits
    }
    int zone = leadingInt(typed);
    if (zone < kFirstUtmZone || zone > kLastUtmZone) {
        message("Zones must be in the range 1..60", MessageButtons::Ok, MessageIcon::Warning);
        zone = zone < kFirstUtmZone ? kFirstUtmZone : kLastUtmZone;
        put(kZoneToolZone, std::to_string(zone));
    }
    put(kZoneToolLongitude, std::to_string(zoneLongitudes(zone).west));
    showZoneProperties(zone);
}

void CZoneToolDlg::showZoneProperties(int zone) {
    const ZoneLongitudes z = zoneLongitudes(zone);
    put(kZoneToolZoneNumber, std::to_string(zone));
    put(kZoneToolMinimumLongitude, std::to_string(z.west));
    put(kZoneToolMaximumLongitude, std::to_string(z.east));
    put(kZoneToolCentralMeridian, std::to_string(z.centralMeridian));
}

void CZoneToolDlg::put(int id, const std::string& value) {
    if (text(id) != value) {
        setText(id, value);
    }
}

}  // namespace korimba
