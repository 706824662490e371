#include "tools/preferences/preferences.h"

namespace korimba {

Preferences readPreferences(const SettingsStore& store) {
    Preferences p;
    p.useGridShift = store.getFlag(settings::kUseGridShift);
    // As stored: the dialog's own checks refuse a count it cannot take.
    p.eastNorthDecimals = store.getStoredInt(settings::kEastNorthDecPlaces);
    p.latLonDecimals = store.getStoredInt(settings::kLatLonDecPlaces);
    p.autoComputeZone = store.getFlag(settings::kAutoComputeZone);
    p.useItrf2008 = store.getFlag(settings::kUseITRF2008);
    p.showHeightFields = store.getFlag(settings::kShowHeightFields);
    p.useAusGeoid98 = store.getFlag(settings::kUseAusGeoid98);
    return p;
}

void writePreferences(SettingsStore& store, const Preferences& values) {
    store.setFlag(settings::kUseGridShift, values.useGridShift);
    store.setFlag(settings::kUseITRF2008, values.useItrf2008);
    store.setInt(settings::kEastNorthDecPlaces, values.eastNorthDecimals);
    store.setInt(settings::kLatLonDecPlaces, values.latLonDecimals);
    store.setFlag(settings::kAutoComputeZone, values.autoComputeZone);
    store.setFlag(settings::kShowHeightFields, values.showHeightFields);
    store.setFlag(settings::kUseAusGeoid98, values.useAusGeoid98);
}

}  // namespace korimba
