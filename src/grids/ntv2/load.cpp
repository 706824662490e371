// Loading a grid file: the form follows the extension, "gsb" binary and "gsa" ASCII.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "grids/ntv2/internal.h"

namespace korimba {

namespace {

// How a load that ended with a reader's code is told: a file that is not there, or one that is
// there and cannot be used.
Status statusOf(const std::string& path, int code) {
    if (code == kNTv2Ok) {
        return {};
    }
    std::error_code ignored;
    if (code == kNTv2CannotOpenFile && !path.empty() && !std::filesystem::exists(path, ignored)) {
        return Fault{FaultKind::MissingFile, path, path + " does not exist", code};
    }
    return Fault{FaultKind::DamagedFile, path, path + ": " + ntv2ErrorText(code), code};
}

// Reads a file into a grid; the code of the step that failed, or kNTv2Ok.
NTv2GridPtr readGrid(const std::string& path, const NTv2LoadOptions& options, int& error) {
    if (path.empty()) {
        error = kNTv2NullPathname;
        return nullptr;
    }
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        error = kNTv2UnknownFileType;
        return nullptr;
    }
    const std::string extension = path.substr(dot + 1);
    NTv2FileForm form;
    if (equalIgnoringAsciiCase(extension, "gsb")) {
        form = NTv2FileForm::Binary;
    } else if (equalIgnoringAsciiCase(extension, "gsa")) {
        form = NTv2FileForm::Ascii;
    } else {
        error = kNTv2UnknownFileType;
        return nullptr;
    }

    NTv2GridPtr grid(new (std::nothrow) NTv2Grid);
    if (!grid) {
        error = kNTv2NoMemory;
        return nullptr;
    }
    grid->path = path;
    grid->form = form;
    grid->keepHeaders = options.keepHeaders;

    // Only a regular file is a grid file: a folder opens on some systems and then fails its
    // reads, and a pipe or device could block or never end.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = kNTv2CannotOpenFile;
        return nullptr;
    }

    if (form == NTv2FileForm::Ascii) {
        std::ifstream in(path);
        if (!in) {
            error = kNTv2CannotOpenFile;
            return nullptr;
        }
        error = ntv2_internal::readAsciiGrid(in, *grid);
    } else {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            error = kNTv2CannotOpenFile;
            return nullptr;
        }
        error = ntv2_internal::readBinaryGrid(file, *grid, options.readAllNodes);
    }
    // A grid that failed to load never answers: what was read before the failure (a top-level
    // sub-grid linked before a loop was found, nodes never read) would give values that are not
    // in the file.
    if (error != kNTv2Ok) {
        ntv2_internal::unlinkGrid(*grid);
    }
    return grid;
}

}  // namespace

NTv2Reading readNTv2Grid(const std::string& path, const NTv2LoadOptions& options) {
    int error = kNTv2Ok;
    NTv2Reading reading;
    reading.grid = readGrid(path, options, error);
    reading.status = statusOf(path, error);
    return reading;
}

Outcome<NTv2GridPtr> loadNTv2Grid(const std::string& path, const NTv2LoadOptions& options) {
    NTv2Reading reading = readNTv2Grid(path, options);
    if (!reading.status) {
        return reading.status.fault();
    }
    return std::move(reading.grid);
}

void freeNTv2Grid(NTv2GridPtr& grid) {
    grid.reset();
}

}  // namespace korimba
