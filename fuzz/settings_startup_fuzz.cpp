// The settings as the start-up finds them, whatever a hand-edited or damaged settings file holds:
// the store is filled from the input, the main window starts from it, converts once (the Enter
// key), and starts again from what the first run wrote back. The sanitizers watch every step.
//
// Input: one value a line. The first byte of a line picks the value (among every value of the
// store, in the table's order), the rest is its text; an integer value's text is read as a
// decimal integer (saturated to the int range) unless it begins with '"', in which case it is
// stored as a text, as a value of the wrong kind would be.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grids/geoid.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/scripted/scripted_platform.h"
#include "settings/settings.h"

namespace {

using namespace korimba;

constexpr std::size_t kValueCount = sizeof(settings::kAll) / sizeof(settings::kAll[0]);

void fill(MemorySettingsStore& store, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            continue;
        }
        const SettingDefinition& s =
            *settings::kAll[static_cast<unsigned char>(line[0]) % kValueCount];
        const std::string value = line.substr(1);
        if (s.kind == SettingKind::Integer && (value.empty() || value[0] != '"')) {
            errno = 0;
            const long long n = std::strtoll(value.c_str(), nullptr, 10);
            store.setInt(s.section, s.name,
                         n < INT_MIN   ? INT_MIN
                         : n > INT_MAX ? INT_MAX
                                       : static_cast<int>(n));
        } else {
            store.setText(s.section, s.name, value);
        }
    }
}

// One run of the program: the start-up, and a conversion when converting is true.
void run(MemorySettingsStore& store, bool converting) {
    ScriptedPlatform platform;
    GeoidGrids geoid(GridFolders{"/nonexistent/"}, [](const std::string&) {});
    CKorimbaDlg window(platform, store, geoid, nullptr);
    window.setOfficialIndexPaths({});
    window.create();
    ScriptedDialogView* view = platform.viewOf(mw::kDialogId);
    if (view == nullptr) {
        std::abort();
    }
    if (converting) {
        view->key(DialogKey::Enter);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySettingsStore store;
    fill(store, std::string(reinterpret_cast<const char*>(data), size));
    run(store, true);
    run(store, false);  // a restart from what the first run wrote
    return 0;
}
