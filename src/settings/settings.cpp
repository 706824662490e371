/*
 * Converts numeric settings to and from text on top of any store, and implements the store that
 * lives in a map. Each map entry carries its kind, so a value is readable only through the getter
 * of the kind last written.
 */
#include "settings/settings.h"

#include <cmath>

#include "text/number_text.h"

namespace korimba {

std::string formatFixed6(double value) {
    return formatFixed(value, 6);
}

double SettingsStore::getNumber(const SettingDefinition& s) const {
    // Both the stored text and the fallback go through the same parser; for FromXS the fallback is
    // the text 300000.
    const double v = parseNumberPrefix(getText(s));
    return std::isfinite(v) ? v : parseNumberPrefix(s.textDefault);
}

void SettingsStore::setNumber(const SettingDefinition& s, double value) {
    setText(s.section, s.name, formatFixed6(value));
}

int MemorySettingsStore::getInt(const std::string& section, const std::string& name,
                                int defaultValue) const {
    const auto it = values_.find(key(section, name));
    // A text stored under this name counts as absent.
    if (it == values_.end() || !it->second.isInt) {
        return defaultValue;
    }
    return it->second.number;
}

void MemorySettingsStore::setInt(const std::string& section, const std::string& name, int value) {
    // A failed write leaves the earlier value in place and readable.
    if (failWrites_) {
        writeFailed();
        return;
    }
    // Replaces the whole entry, kind included.
    values_[key(section, name)] = {true, value, {}};
}

std::string MemorySettingsStore::getText(const std::string& section, const std::string& name,
                                         const std::string& defaultValue) const {
    const auto it = values_.find(key(section, name));
    if (it == values_.end() || it->second.isInt) {
        return defaultValue;
    }
    return it->second.text;
}

void MemorySettingsStore::setText(const std::string& section, const std::string& name,
                                  const std::string& text) {
    if (failWrites_) {
        writeFailed();
        return;
    }
    values_[key(section, name)] = {false, 0, text};
}

bool MemorySettingsStore::contains(const std::string& section, const std::string& name) const {
    // True for either kind.
    return values_.count(key(section, name)) != 0;
}

}  // namespace korimba
