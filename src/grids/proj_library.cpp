#include "grids/proj_library.h"

#include <dlfcn.h>

#include <initializer_list>

namespace korimba {

namespace {

// The library by its run-time name (KORIMBA_PROJ_LIBRARY, the name of the libproj the build
// was made with), then by its development link, for a libproj of another version.
void* openProj() {
    for (const char* name : {KORIMBA_PROJ_LIBRARY, "libproj.so"}) {
        if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
            return handle;
        }
    }
    return nullptr;
}

template <typename F>
bool find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

const ProjFunctions* load() {
    static ProjFunctions f{};
    void* library = openProj();
    if (library == nullptr) {
        return nullptr;
    }
    const bool found =
        find(library, "proj_context_create", f.proj_context_create) &&
        find(library, "proj_context_destroy", f.proj_context_destroy) &&
        find(library, "proj_context_set_search_paths", f.proj_context_set_search_paths) &&
        find(library, "proj_context_set_enable_network", f.proj_context_set_enable_network) &&
        find(library, "proj_log_level", f.proj_log_level) &&
        find(library, "proj_info", f.proj_info) && find(library, "proj_create", f.proj_create) &&
        find(library, "proj_destroy", f.proj_destroy) &&
        find(library, "proj_coord", f.proj_coord) && find(library, "proj_trans", f.proj_trans) &&
        find(library, "proj_trans_generic", f.proj_trans_generic) &&
        find(library, "proj_errno", f.proj_errno) &&
        find(library, "proj_errno_reset", f.proj_errno_reset);
    // The library stays loaded for the life of the process: PROJ keeps state of its own.
    return found ? &f : nullptr;
}

}  // namespace

const ProjFunctions* projFunctions() {
    static const ProjFunctions* const functions = load();
    return functions;
}

}  // namespace korimba
