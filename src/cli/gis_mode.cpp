/*
 * Runs one GIS file conversion for the command line and exports the module's two C entry points.
 * runGisFile opens the input, opens a session for the datums of its layers and hands both to
 * convertGisFile, which reports back through CommandLineGisHost. That host prints on err and
 * passes the temporary folder to static path buffers shared with the signal handler. The handler
 * has to be in place before the conversion starts, and the buffers are emptied before it is taken
 * away again.
 */
#include "cli/gis_mode.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cli/file_mode.h"
#include "gisfiles/gis_conversion.h"
#include "gisfiles/gis_files_gdal.h"

namespace korimba::cli {

namespace {

// The temporary folder of the output and the names a driver may leave in it, for the signal
// handler: a run ended by SIGINT, SIGTERM or SIGHUP removes them (without reading the folder,
// which a handler may not), and an existing output stays as it was.
constexpr std::size_t kPendingNames = 16;
// Fixed static buffers, because a signal handler may not allocate memory or rely on a std::string
// that is being changed. The extra row is for the folder itself.
char pendingPaths[kPendingNames + 1][PATH_MAX];
volatile std::sig_atomic_t pendingCount = 0;  // the files, then the folder last

// Records the paths all together or not at all: on any early return the count stays 0 and the
// handler removes nothing. An empty folder just forgets the earlier paths.
void setPendingFolder(const std::string& folder, const std::string& outputName) {
    // The count drops to 0 before any buffer changes, so a signal arriving during the copy never
    // sees a half-written path. The fences keep the compiler from moving the copies across the two
    // writes of the count.
    pendingCount = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (folder.empty()) {
        return;
    }
    std::vector<std::string> paths;
    for (const std::string& name : gisTemporaryFiles(outputName)) {
        paths.push_back(folder + "/" + name);
    }
    paths.push_back(folder);
    if (paths.size() > kPendingNames + 1) {
        return;
    }
    for (const std::string& p : paths) {
        // A path of exactly PATH_MAX characters is refused too, as its terminating null would not
        // fit.
        if (p.size() >= PATH_MAX) {
            return;
        }
    }
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::memcpy(pendingPaths[k], paths[k].c_str(), paths[k].size() + 1);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pendingCount = static_cast<std::sig_atomic_t>(paths.size());
}

extern "C" void removePendingGisOutput(int signalNumber) {
    const int count = pendingCount;
    // Files go first, since rmdir removes only an empty folder. With a count of 4, entries 0 to 2
    // are unlinked and entry 3 is the folder; with 0, only the signal is raised again.
    for (int k = 0; k + 1 < count; ++k) {
        ::unlink(pendingPaths[k]);
    }
    if (count > 0) {
        ::rmdir(pendingPaths[count - 1]);
    }
    // The handler was reset: the signal ends the program as it would have, once this returns.
    ::raise(signalNumber);
}

// The handler for the length of a run; the temporary folder forgotten at its end.
class PendingFolderRemoval {
  public:
    PendingFolderRemoval() : handler_(removePendingGisOutput) {}
    // The body runs before handler_ is destroyed, so the paths are forgotten while the handler is
    // still installed. The paths are shared by the whole process, so only one such object may be
    // live at a time.
    ~PendingFolderRemoval() { setPendingFolder("", ""); }
    PendingFolderRemoval(const PendingFolderRemoval&) = delete;
    PendingFolderRemoval& operator=(const PendingFolderRemoval&) = delete;

  private:
    ScopedSignalHandler handler_;
};

std::string fileNameOf(const std::string& path) {
    // "/a/b.gpkg" gives "b.gpkg", and a name without a slash comes back whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Standard error as the conversion's caller.
class CommandLineGisHost : public GisConversionHost {
  public:
    CommandLineGisHost(std::FILE* err, bool progress, const FileOptions& files)
        : err_(err), progress_(progress), files_(files) {}

    void featureNotConverted(const GisFeatureFault& fault) override {
        endProgress();
        // The feature id is cast because %lld needs a long long, which std::int64_t need not be.
        std::fprintf(err_, "korimba-convert: %s: layer %s, feature %lld: %s; written as read\n",
                     files_.input.c_str(), fault.layer.c_str(), static_cast<long long>(fault.fid),
                     invalidCoordinatesText(fault.found).c_str());
    }
    void heightNotConverted(const std::string& layer, std::int64_t fid) override {
        endProgress();
        std::fprintf(err_,
                     "korimba-convert: %s: layer %s, feature %lld: height not converted (no geoid "
                     "value there); written with the heights as read\n",
                     files_.input.c_str(), layer.c_str(), static_cast<long long>(fid));
    }
    void tell(const std::string& message) override {
        endProgress();
        std::fprintf(err_, "korimba-convert: %s: %s\n", files_.output.c_str(), message.c_str());
    }
    void temporaryOutput(const std::string& folder) override {
        setPendingFolder(folder, fileNameOf(files_.output));
    }
    bool progress(std::int64_t features) override {
        if (progress_) {
            // The carriage return without a newline lets the next call draw over this one, and the
            // flush shows the unfinished line at once.
            std::fprintf(err_, "\rkorimba-convert: %lld features converted   ",
                         static_cast<long long>(features));
            std::fflush(err_);
            drawn_ = true;
        }
        return true;
    }
    bool finishing(std::int64_t features) override {
        // Drawn once per run, however often it is called.
        if (progress_ && !finishingTold_) {
            std::fprintf(err_,
                         "\rkorimba-convert: %lld features converted, finishing the output   ",
                         static_cast<long long>(features));
            std::fflush(err_);
            drawn_ = true;
            finishingTold_ = true;
        }
        return true;
    }
    void endProgress() {
        // Clearing the flag means several messages in a row cost one line break, and a run that
        // drew nothing gets none.
        if (drawn_) {
            std::fputc('\n', err_);
            drawn_ = false;
        }
    }

  private:
    std::FILE* err_;
    bool progress_;
    const FileOptions& files_;
    bool drawn_ = false;
    bool finishingTold_ = false;
};

const char* coordTypeName(bool geographic) {
    return geographic ? "dd" : "en";
}

}  // namespace

int runGisFile(const Options& options, double todayEpoch, const GridFolders& folders,
               MessageSink messages, std::FILE* err, bool progress) {
    // options.file must be set; it is not checked here. The host keeps a reference to it, so
    // options must outlive the run.
    const FileOptions& f = *options.file;
    // A GIS output or --format alone is enough to choose this mode, so a plain text input can
    // arrive here, as with points.csv to out.gpkg; it ends with status 2.
    if (!isGisPath(f.input)) {
        std::fprintf(err,
                     "korimba-convert: %s: a GIS output needs a GIS file as input (.gpkg, .shp, "
                     ".geojson, .json, .fgb or .gpx)\n",
                     f.output.c_str());
        return kExitBadOptions;
    }
    std::optional<GisCrs> fallback;
    if (f.fromGiven) {
        GisCrs crs;
        crs.datum = options.from;
        crs.geographic = isGeographic(options.in);
        crs.zone = options.zone;
        crs.hemisphere = options.southern ? Hemisphere::Southern : Hemisphere::Northern;
        fallback = crs;
    }
    const Outcome<GisInput> input = GisInput::open(f.input, fallback);
    if (!input) {
        std::fprintf(err, "korimba-convert: %s\n", input.fault().message.c_str());
        // A damaged file is settled here, because fileJobExitStatus is declared to give
        // kExitBadOptions for the kinds it does not list.
        return input.fault().kind == FaultKind::DamagedFile ? kExitFileFailed
                                                            : fileJobExitStatus(input.fault());
    }
    if (options.verbose) {
        for (const GisLayerPlan& layer : input->layers()) {
            // The temporary strings behind the c_str() calls live until the whole fprintf call
            // ends. A negative feature count means the number is not known.
            std::fprintf(err, "korimba-convert: layer %s: %s, %s features, %s%s\n",
                         layer.name.c_str(), layer.geometryType.c_str(),
                         layer.features < 0 ? "uncounted" : std::to_string(layer.features).c_str(),
                         layer.hasGeometry ? (layer.crsFromFile ? layer.crsName.c_str()
                                                                : "no coordinate system, so --from")
                                           : "no geometry",
                         layer.hasGeometry && !layer.crsFromFile
                             ? (std::string(" ") + datumName(layer.crs.datum) + " --in " +
                                coordTypeName(layer.crs.geographic))
                                   .c_str()
                             : "");
        }
    }

    // The session checks the grid files of every input datum's conversion, each told once.
    Options run = options;
    std::set<DatumId> datums;
    for (const GisLayerPlan& layer : input->layers()) {
        if (layer.hasGeometry) {
            datums.insert(layer.crs.datum);
        }
    }
    // Layers with datums A, B and A leave the set {A, B}: the session opens for A and the loop
    // below checks B alone. With no geometry in any layer, the datum from the options stays.
    if (!datums.empty()) {
        run.from = *datums.begin();
    }
    const std::unique_ptr<Session> session = openSession(run, folders, std::move(messages));
    for (const DatumId datum : datums) {
        if (datum != run.from) {
            session->checkGridFiles(datum, run.to);
        }
    }

    GisOutput output;
    output.path = f.output;
    output.driver = f.format;
    output.geographic = isGeographic(options.out);
    output.zone = options.zone;
    output.hemisphere = options.southern ? Hemisphere::Southern : Hemisphere::Northern;
    // Named so that it lasts until the function returns; an unnamed temporary would restore the
    // old signal handling at once.
    const PendingFolderRemoval removal;
    CommandLineGisHost host(err, progress, f);
    const GisConversionOutcome outcome =
        convertGisFile(*input, conversionSettingsOf(run, todayEpoch), output, host,
                       session->shifter(), &session->geoid());
    host.endProgress();
    if (!outcome.status) {
        std::fprintf(err, "korimba-convert: %s\n", outcome.status.fault().message.c_str());
        return outcome.status.fault().kind == FaultKind::UnreadableFile ? kExitFileFailed
                                                                        : kExitBadOptions;
    }
    // Either count is enough: no failed features but 2 heights kept still gives status 1.
    return outcome.notConverted > 0 || outcome.heightsKept > 0 ? kExitInvalidLines : kExitConverted;
}

}  // namespace korimba::cli

// The entry point korimba-convert finds when it loads this module (see runGisFileModule):
// C linkage, so that it is found by name. The options and folders are korimba-convert's own,
// made by the same compiler from the same headers.
extern "C" __attribute__((visibility("default"))) int korimba_run_gis_file(
    const korimba::cli::Options* options, double todayEpoch, const korimba::GridFolders* folders,
    std::FILE* err, int progress) {
    // Both pointers are dereferenced unchecked, so the caller must pass real objects. progress is
    // an int flag, with any nonzero value meaning on.
    return korimba::cli::runGisFile(
        *options, todayEpoch, *folders,
        [err](const std::string& message) {
            std::fprintf(err, "korimba-convert: %s\n", message.c_str());
        },
        err, progress != 0);
}

// The GIS files of the window, which loads this module at its first GIS file (gisFilesOfModule
// in fileconv/gis_files.h).
extern "C" __attribute__((visibility("default"))) korimba::GisFiles* korimba_gis_files() {
    return &korimba::gdalGisFiles();
}
