#include "korimba_version.h"
#include "tools/info/about_dlg.h"
#include "tools/info/zone_map_dlg.h"

// The templates of the About dialog and the "Datums and UTM zones" window.

namespace korimba {

namespace {

constexpr int kLabelHeight = 8;
constexpr int kEditHeight = 12;
constexpr int kButtonHeight = 14;

// One document's address, as text the user can select, and the button that opens it.
void addAddress(DialogTemplate& t, int addressId, int openId, Rect address,
                const std::string& name) {
    addControl(t, addressId, ControlKind::ReadOnlyEdit, "", address).accessibleName = name;
    const Rect button{address.x + address.width + 4, address.y - 1, 31, kButtonHeight};
    addControl(t, openId, ControlKind::PushButton, "Open", button).accessibleName = "Open " + name;
}

}  // namespace

DialogTemplate aboutDialogTemplate() {
    using namespace about;
    DialogTemplate t = makeDialogTemplate(kDialogId, "About Korimba", 281, 194);
    addControl(t, IDC_STATIC, ControlKind::Picture, "", {7, 7, 21, 20}).icon = "128";
    t.controls.back().accessibleName = "Korimba icon";
    addControl(t, IDC_STATIC, ControlKind::Label, "Korimba " KORIMBA_SHORT_VERSION,
               {36, 8, 120, kLabelHeight});
    addControl(t, IDC_STATIC, ControlKind::Label, "Read me:", {36, 24, 60, kLabelHeight});
    addAddress(t, kReadMeAddress, kOpenReadMe, {99, 22, 140, kEditHeight}, "Read me");
    addControl(
        t, IDC_STATIC, ControlKind::Label,
        "This program uses formulas described in the Geocentric Datum of Australia Technical "
        "Manual. These are accurate to approximately one metre, however if grid shift files are "
        "used, sub-metre accuracy can be achieved.",
        {36, 51, 238, 34});
    addControl(
        t, IDC_STATIC, ControlKind::Label,
        "While all care has been taken to ensure that the results produced are as accurate as "
        "possible, use of this software is entirely at your own risk and the author accepts no "
        "responsibility.",
        {37, 89, 237, 29});
    addControl(t, IDC_STATIC, ControlKind::Label, "Update history:", {37, 120, 100, kLabelHeight});
    addAddress(t, kChangesAddress, kOpenChanges, {38, 130, 201, kEditHeight}, "Update history");
    addControl(t, IDC_STATIC, ControlKind::Label, "Privacy policy:", {37, 146, 100, kLabelHeight});
    addAddress(t, kPrivacyAddress, kOpenPrivacy, {38, 156, 201, kEditHeight}, "Privacy policy");
    addControl(t, IDOK, ControlKind::DefaultButton, "OK", {115, 173, 50, kButtonHeight});
    return t;
}

DialogTemplate datumsAndZonesDialogTemplate() {
    using namespace zonemap;
    DialogTemplate t = makeDialogTemplate(kDialogId, "Datums and UTM zones", 349, 391);
    t.modeless = true;
    const char* const paragraphs[] = {
        "WGS84 is the default datum used by GPS receivers around the world. International users "
        "of this program should use this datum. However, be aware that local maps may use a "
        "different datum and/or projection.",
        "If you're in Australia, you should use AGD66 or AGD84 for old map coordinates and GDA94 "
        "for new map coordinates. GDA94 is almost identical to WGS84 and is just the Australian "
        "version of it.",
        "Similarly, if you're in New Zealand you should use NZGD49 for old map coordinates or "
        "NZGD2000 for new ones. Like GDA94, NZGD2000 is the New Zealand version of WGS84.",
        "UTM zones range from 1 to 60, covering longitudes -180 degrees to 180 degrees in bands "
        "which are 6 degrees wide. The mainland of Australia is covered by zones 49 through 56 "
        "as shown below.",
        "Note that in this program, longitudes west of the Greenwich meridian are negative and "
        "those east of the meridian are positive. Also, latitudes north of the equator are "
        "positive and those south of the equator are negative.",
    };
    const Rect places[] = {
        {4, 5, 341, 20}, {4, 26, 341, 20}, {4, 47, 341, 20}, {4, 68, 341, 20}, {4, 89, 341, 25},
    };
    for (std::size_t i = 0; i < std::size(paragraphs); ++i) {
        addControl(t, IDC_STATIC, ControlKind::Label, paragraphs[i], places[i]);
    }
    // Our own drawing (scripts/generate-zone-map) inside a frame of its own.
    addControl(t, kMapFrame, ControlKind::Frame, "", {3, 115, 340, 253}).accessibleName =
        "Frame of the map";
    ControlTemplate& map = addControl(t, kMap, ControlKind::Picture, "", {4, 119, 339, 248});
    map.icon = "136";
    map.accessibleName = "Map of Australia with the UTM zones 49 to 56";
    addControl(t, IDOK, ControlKind::DefaultButton, "OK", {152, 372, 45, kButtonHeight});
    return t;
}

}  // namespace korimba
