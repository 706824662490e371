#pragma once

#include <climits>
#include <functional>
#include <map>
#include <string>

// The per-user settings store: named integer and text values in the sections "Settings" and
// "ANGParams", every one with its kind and default in the table below. Values are read at the
// moment of use; an absent or unreadable value yields the default and nothing is written on read.

namespace korimba {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kAngParamsSection = "ANGParams";

enum class SettingKind { Integer, Text };

struct SettingDefinition {
    const char* section;
    const char* name;
    SettingKind kind;
    int intDefault;           // for integers
    const char* textDefault;  // for texts (decimal numbers)
    // For the list indexes (a list has no other entries to show) and the display decimals (no
    // other count can be shown), the values a reader can use: a stored value outside them reads
    // as the default. Every other integer reads as stored; its own field checks it.
    int minValue = INT_MIN;
    int maxValue = INT_MAX;
};

namespace settings {
// Section Settings
inline constexpr SettingDefinition kFromDatum{
    kSettingsSection, "FromDatum", SettingKind::Integer, 2, "", 0, 8};
inline constexpr SettingDefinition kToDatum{
    kSettingsSection, "ToDatum", SettingKind::Integer, 2, "", 0, 8};
inline constexpr SettingDefinition kFromCoordType{
    kSettingsSection, "FromCoordType", SettingKind::Integer, 0, "", 0, 3};
inline constexpr SettingDefinition kToCoordType{
    kSettingsSection, "ToCoordType", SettingKind::Integer, 0, "", 0, 3};
inline constexpr SettingDefinition kFromXS{kSettingsSection, "FromXS", SettingKind::Text, 0,
                                           "300000"};
inline constexpr SettingDefinition kFromYS{kSettingsSection, "FromYS", SettingKind::Text, 0,
                                           "6300000"};
inline constexpr SettingDefinition kFromHeightS{kSettingsSection, "FromHeightS", SettingKind::Text,
                                                0, "0"};
inline constexpr SettingDefinition kInputZone{kSettingsSection, "InputZone", SettingKind::Integer,
                                              56, ""};
inline constexpr SettingDefinition kIsgSubZone{kSettingsSection, "ISGSubZone", SettingKind::Integer,
                                               1, ""};
inline constexpr SettingDefinition kSouthernHemisphere{kSettingsSection, "SouthernHemisphere",
                                                       SettingKind::Integer, 1, ""};
inline constexpr SettingDefinition kKeepOnTop{kSettingsSection, "KeepOnTop", SettingKind::Integer,
                                              0, ""};
inline constexpr SettingDefinition kExpandedMode{kSettingsSection, "ExpandedMode",
                                                 SettingKind::Integer, 1, ""};
inline constexpr SettingDefinition kFromHeightType{
    kSettingsSection, "FromHeightType", SettingKind::Integer, 0, "", 0, 1};
inline constexpr SettingDefinition kToHeightType{
    kSettingsSection, "ToHeightType", SettingKind::Integer, 0, "", 0, 1};
inline constexpr SettingDefinition kUseGridShift{kSettingsSection, "UseGridShift",
                                                 SettingKind::Integer, 0, ""};
inline constexpr SettingDefinition kEastNorthDecPlaces{
    kSettingsSection, "EastNorthDecPlaces", SettingKind::Integer, 0, "", 0, 3};
inline constexpr SettingDefinition kLatLonDecPlaces{
    kSettingsSection, "LatLonDecPlaces", SettingKind::Integer, 7, "", 4, 12};
inline constexpr SettingDefinition kAutoComputeZone{kSettingsSection, "AutoComputeZone",
                                                    SettingKind::Integer, 1, ""};
inline constexpr SettingDefinition kUseITRF2008{kSettingsSection, "UseITRF2008",
                                                SettingKind::Integer, 0, ""};
inline constexpr SettingDefinition kShowHeightFields{kSettingsSection, "ShowHeightFields",
                                                     SettingKind::Integer, 0, ""};
inline constexpr SettingDefinition kUseAusGeoid98{kSettingsSection, "UseAusGeoid98",
                                                  SettingKind::Integer, 0, ""};
// Section ANGParams
inline constexpr SettingDefinition kAngZone{kAngParamsSection, "ANGZone", SettingKind::Integer, 8,
                                            ""};
inline constexpr SettingDefinition kAngDX{kAngParamsSection, "DX", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngDY{kAngParamsSection, "DY", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngDZ{kAngParamsSection, "DZ", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngRX{kAngParamsSection, "RX", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngRY{kAngParamsSection, "RY", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngRZ{kAngParamsSection, "RZ", SettingKind::Text, 0, "0"};
inline constexpr SettingDefinition kAngM{kAngParamsSection, "M", SettingKind::Text, 0, "0"};

// Every value of the store, in the order above.
inline constexpr const SettingDefinition* kAll[] = {&kFromDatum,
                                                    &kToDatum,
                                                    &kFromCoordType,
                                                    &kToCoordType,
                                                    &kFromXS,
                                                    &kFromYS,
                                                    &kFromHeightS,
                                                    &kInputZone,
                                                    &kIsgSubZone,
                                                    &kSouthernHemisphere,
                                                    &kKeepOnTop,
                                                    &kExpandedMode,
                                                    &kFromHeightType,
                                                    &kToHeightType,
                                                    &kUseGridShift,
                                                    &kEastNorthDecPlaces,
                                                    &kLatLonDecPlaces,
                                                    &kAutoComputeZone,
                                                    &kUseITRF2008,
                                                    &kShowHeightFields,
                                                    &kUseAusGeoid98,
                                                    &kAngZone,
                                                    &kAngDX,
                                                    &kAngDY,
                                                    &kAngDZ,
                                                    &kAngRX,
                                                    &kAngRY,
                                                    &kAngRZ,
                                                    &kAngM};
}  // namespace settings

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual int getInt(const std::string& section, const std::string& name,
                       int defaultValue) const = 0;
    virtual void setInt(const std::string& section, const std::string& name, int value) = 0;
    virtual std::string getText(const std::string& section, const std::string& name,
                                const std::string& defaultValue) const = 0;
    virtual void setText(const std::string& section, const std::string& name,
                         const std::string& text) = 0;

    // The value of a table entry, or its default when the stored value lies outside its range.
    int getInt(const SettingDefinition& s) const {
        const int v = getInt(s.section, s.name, s.intDefault);
        return v >= s.minValue && v <= s.maxValue ? v : s.intDefault;
    }
    // The value as stored, whatever its range (the default only when absent or unreadable), for
    // a dialog that shows it and checks it itself.
    int getStoredInt(const SettingDefinition& s) const {
        return getInt(s.section, s.name, s.intDefault);
    }
    void setInt(const SettingDefinition& s, int value) { setInt(s.section, s.name, value); }
    bool getFlag(const SettingDefinition& s) const { return getInt(s) != 0; }
    void setFlag(const SettingDefinition& s, bool on) { setInt(s, on ? 1 : 0); }
    std::string getText(const SettingDefinition& s) const {
        return getText(s.section, s.name, s.textDefault);
    }
    void setText(const SettingDefinition& s, const std::string& text) {
        setText(s.section, s.name, text);
    }
    // Text values hold numbers written with "%f" and read by the C prefix rule; a value that is
    // not finite reads as the default.
    double getNumber(const SettingDefinition& s) const;
    void setNumber(const SettingDefinition& s, double value);

    // Who tells the user that the values cannot be kept (a read-only file, a full disk): called
    // at the first failed write only, since every later one fails alike.
    void setWriteFailureHandler(std::function<void()> tell) { tellWriteFailure_ = std::move(tell); }

  protected:
    // A store calls this when a write of its values failed.
    void writeFailed() {
        if (!writeFailureTold_ && tellWriteFailure_) {
            writeFailureTold_ = true;
            tellWriteFailure_();
        }
    }

  private:
    std::function<void()> tellWriteFailure_;
    bool writeFailureTold_ = false;
};

// "%f" of a value (fixed, six decimals, a point as separator) whatever the locale.
std::string formatFixed6(double value);

// A store held in memory, for tests and for tools that keep nothing.
class MemorySettingsStore : public SettingsStore {
  public:
    using SettingsStore::getInt;
    using SettingsStore::getText;
    using SettingsStore::setInt;
    using SettingsStore::setText;
    int getInt(const std::string& section, const std::string& name,
               int defaultValue) const override;
    void setInt(const std::string& section, const std::string& name, int value) override;
    std::string getText(const std::string& section, const std::string& name,
                        const std::string& defaultValue) const override;
    void setText(const std::string& section, const std::string& name,
                 const std::string& text) override;
    bool contains(const std::string& section, const std::string& name) const;
    // Makes every later write fail (and be told through the write-failure handler), as a
    // read-only store would.
    void failWrites() { failWrites_ = true; }

  private:
    bool failWrites_ = false;
    struct Value {
        bool isInt;
        int number;
        std::string text;
    };
    std::string key(const std::string& section, const std::string& name) const {
        return section + '/' + name;
    }
    std::map<std::string, Value> values_;
};

constexpr const char* kSettingsOrganisation = "Fernhollow";

}  // namespace korimba
