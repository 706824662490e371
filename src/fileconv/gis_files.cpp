/*
 * Finds the shared module that converts GIS files, loads it once and hands out its GisFiles.
 * Control runs inwards: gisFilesOfModule asks gisModuleSymbol for the entry point, which asks
 * loadGisModule for the handle, and the first such call runs openModule. Its result, a handle or
 * the reason there is none, is kept in a static, so later calls get the same answer whatever
 * folder they pass.
 */
#include "fileconv/gis_files.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace korimba {

namespace {

struct LoadedModule {
    void* handle = nullptr;
    std::string why;  // why it could not be loaded
};

// The names are appended to programFolder as it stands, so it must end with a separator. A path
// that does not exist is skipped without touching why, which keeps the loader's message about a
// file that is there.
LoadedModule openModule(const std::string& programFolder) {
    const std::string beside = programFolder + "korimba-gis.so";
    const std::string installed = programFolder + KORIMBA_GIS_MODULE_RELATIVE;
    LoadedModule loaded;
    for (const std::string& path : {beside, installed}) {
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        loaded.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (loaded.handle != nullptr) {
            loaded.why.clear();
            return loaded;
        }
        const char* error = ::dlerror();
        loaded.why = error != nullptr ? error : path;
    }
    if (loaded.why.empty()) {
        loaded.why = installed + " does not exist";
    }
    return loaded;
}

}  // namespace

Outcome<void*> loadGisModule(const std::string& programFolder) {
    // One module for the process: the folder of the first call finds it.
    static std::once_flag once;
    static LoadedModule module;
    // Concurrent first callers wait here until the module is set. A failed load returns normally,
    // so it counts as done and is not tried again.
    std::call_once(once, [&programFolder] { module = openModule(programFolder); });
    if (module.handle == nullptr) {
        return Fault{FaultKind::UnreadableFile, "korimba-gis.so",
                     "GIS files are converted through GDAL, and its module could not be "
                     "loaded: " +
                         module.why};
    }
    return module.handle;
}

Outcome<void*> gisModuleSymbol(const std::string& programFolder, const char* name) {
    const Outcome<void*> module = loadGisModule(programFolder);
    if (!module) {
        return module.fault();
    }
    void* symbol = ::dlsym(*module, name);
    if (symbol == nullptr) {
        const char* error = ::dlerror();
        return Fault{FaultKind::UnreadableFile, "korimba-gis.so",
                     std::string("the GIS module has no entry point ") + name + ": " +
                         (error != nullptr ? error : "")};
    }
    return symbol;
}

Outcome<GisFiles*> gisFilesOfModule(const std::string& programFolder) {
    const Outcome<void*> entry = gisModuleSymbol(programFolder, "korimba_gis_files");
    if (!entry) {
        return entry.fault();
    }
    using Entry = GisFiles* (*)();
    // The cast checks nothing: the module's function must have exactly this signature.
    return reinterpret_cast<Entry>(*entry)();
}

}  // namespace korimba
