#pragma once

#include <memory>
#include <string>

#include "settings/settings.h"

// The settings store of the running program on QSettings.

namespace korimba {

// The per-user store of the running program: organisation "Fernhollow", application the
// executable's file name without extension, in the platform's per-user location (an INI file
// under ~/.config on Linux). A value set to what it already holds is not written; changed values
// are written to the file together when control returns to the event loop (at once when there
// is no application object), by flush(), and when the store is destroyed.
class UserSettingsStore : public SettingsStore {
  public:
    using SettingsStore::getInt;
    using SettingsStore::getText;
    using SettingsStore::setInt;
    using SettingsStore::setText;
    UserSettingsStore();
    // A store named explicitly (organisation and application), for tests and tools.
    UserSettingsStore(const std::string& organisation, const std::string& application);
    ~UserSettingsStore() override;
    int getInt(const std::string& section, const std::string& name,
               int defaultValue) const override;
    void setInt(const std::string& section, const std::string& name, int value) override;
    std::string getText(const std::string& section, const std::string& name,
                        const std::string& defaultValue) const override;
    void setText(const std::string& section, const std::string& name,
                 const std::string& text) override;
    // Writes the changed values to the file now; nothing when no value changed.
    void flush();
    // Where the values are kept.
    std::string location() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korimba
