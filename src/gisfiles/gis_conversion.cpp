#include "gisfiles/gis_conversion.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "conversion/crs_codes.h"
#include "gisfiles/checked_files.h"
#include "gisfiles/gdal_handles.h"
#include "conversion/point_input.h"
#include "geodesy/grid_projection.h"
#include "text/ascii_case.h"

namespace korimba {

namespace {

// ---------------------------------------------------------------------------------------------
// Formats

// Drivers that write one layer to a file of these names (a shapefile or FlatGeobuf path that
// does not end in its extension is a folder of layers instead, which we do not write).
bool writesOneLayer(const std::string& driver) {
    return driver == "ESRI Shapefile" || driver == "GeoJSON" || driver == "GeoJSONSeq" ||
           driver == "FlatGeobuf" || driver == "CSV";
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The file name without its last extension.
std::string stemOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// ---------------------------------------------------------------------------------------------
// Coordinate systems

// The UTM grids of WGS84, which Korimba converts in any zone and hemisphere.
constexpr int kWgs84UtmNorth = 32600;
constexpr int kWgs84UtmSouth = 32700;

std::optional<GisCrs> gisCrsOfCode(int code) {
    if (const std::optional<CrsCode> c = crsByCode(code)) {
        GisCrs crs;
        crs.datum = c->datum;
        crs.geographic = c->type != CoordType::EastingNorthing;
        if (c->zone != 0) {
            crs.zone = c->zone;
        }
        return crs;
    }
    for (const int base : {kWgs84UtmNorth, kWgs84UtmSouth}) {
        if (code > base && code <= base + 60) {
            GisCrs crs;
            crs.datum = DatumId::WGS84;
            crs.geographic = false;
            crs.zone = code - base;
            crs.hemisphere = base == kWgs84UtmNorth ? Hemisphere::Northern : Hemisphere::Southern;
            return crs;
        }
    }
    return std::nullopt;
}

// The EPSG code of a system; 0 where the EPSG dataset has none (the Integrated Survey Grid, the
// Australian National Grid).
int epsgCodeOf(const GisCrs& crs) {
    if (crs.datum == DatumId::WGS84 && !crs.geographic) {
        return (crs.hemisphere == Hemisphere::Northern ? kWgs84UtmNorth : kWgs84UtmSouth) +
               crs.zone;
    }
    const std::optional<CrsCode> c =
        crsOf(crs.datum, crs.geographic ? CoordType::DecimalDegrees : CoordType::EastingNorthing,
              crs.zone, crs.hemisphere);
    return c ? c->code : 0;
}

int epsgAuthorityCode(const OGRSpatialReference& srs) {
    const char* authority = srs.GetAuthorityName(nullptr);
    const char* code = srs.GetAuthorityCode(nullptr);
    if (authority == nullptr || code == nullptr || !equalIgnoringAsciiCase(authority, "EPSG")) {
        return 0;
    }
    return std::atoi(code);
}

// The EPSG code of a file's system: its own, or failing that the code of the system of the
// dataset that PROJ finds equivalent to it (the same datum, projection and parameters, whatever
// the names; a shapefile's ESRI text, say); 0 when there is none.
int matchedEpsgCode(const OGRSpatialReference& srs) {
    if (const int own = epsgAuthorityCode(srs)) {
        return own;
    }
    // PROJ's confidence for an equivalent system whose names differ; below it the match is a
    // guess.
    constexpr int kEquivalentConfidence = 70;
    int count = 0;
    int* confidence = nullptr;
    OGRSpatialReferenceH* matches = srs.FindMatches(nullptr, &count, &confidence);
    int found = 0;
    for (int k = 0; k < count && found == 0; ++k) {
        if (confidence[k] >= kEquivalentConfidence) {
            found = epsgAuthorityCode(*OGRSpatialReference::FromHandle(matches[k]));
        }
    }
    OSRFreeSRSArray(matches);
    CPLFree(confidence);
    return found;
}

std::string crsDisplayName(const OGRSpatialReference& srs, int code) {
    const char* name = srs.GetName();
    std::string text = name != nullptr && *name != '\0' ? name : "an unnamed coordinate system";
    if (code != 0) {
        text += " (EPSG:" + std::to_string(code) + ")";
    }
    return text;
}

// PROJ's text of a Transverse Mercator grid that the EPSG dataset does not hold (the Integrated
// Survey Grid), from Korimba's own projection; empty for the Australian National Grid, whose
// yards and conversion through AGD66 PROJ has no single definition for.
std::string projTextOf(const GisCrs& crs, const ConversionSettings& settings) {
    const GridProjection p = projectionOf(settings, crs.datum);
    if (p.kind != ProjectionKind::TransverseMercator &&
        p.kind != ProjectionKind::IntegratedSurveyGrid) {
        return "";
    }
    const double flattening = 1.0 - std::sqrt(1.0 - p.e2);
    char text[512];
    if (crs.geographic) {
        std::snprintf(text, sizeof text, "+proj=longlat +a=%.17g +rf=%.17g +no_defs", p.a,
                      1.0 / flattening);
    } else {
        std::snprintf(text, sizeof text,
                      "+proj=tmerc +lat_0=0 +lon_0=%.17g +k=%.17g +x_0=%.17g +y_0=%.17g "
                      "+a=%.17g +rf=%.17g +units=m +no_defs",
                      centralMeridianOf(p), scaleFactorOf(p), p.falseEasting, p.falseNorthing, p.a,
                      1.0 / flattening);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// GDAL's messages (gdal_handles.h collects them)

void tellWarnings(GdalMessages& messages, GisConversionHost& host) {
    for (const std::string& w : messages.takeWarnings()) {
        host.tell("GDAL: " + w);
    }
}

// ---------------------------------------------------------------------------------------------
// The vertices of a geometry through the pipeline

// OGR hands a geometry's vertices to a coordinate transformation part by part (a point, each
// line and ring), which here converts them one by one through the conversion pipeline. A vertex
// that fails a check, or gives no position, keeps its values and marks the feature; the caller
// then writes the feature's geometry as read.
class PipelineTransformation final : public OGRCoordinateTransformation {
  public:
    PipelineTransformation(ConversionPipeline& pipeline, OGRSpatialReference* target)
        : pipeline_(pipeline), target_(target) {}

    // The layer's input system and the run's settings.
    void startLayer(const ConversionSettings& settings, bool inputGeographic,
                    bool outputGeographic) {
        flat_ = settings;
        flat_.heights.enabled = false;
        withHeights_ = settings;
        heights_ = settings.heights.enabled;
        inputGeographic_ = inputGeographic;
        outputGeographic_ = outputGeographic;
        projection_ = projectionOf(settings, settings.inputDatum);
    }
    // Before each geometry: whether its Z is a height.
    void startGeometry(bool threeD) {
        threeD_ = threeD;
        failed_ = false;
        heightFailed_ = false;
    }
    bool failed() const { return failed_; }
    bool heightFailed() const { return heightFailed_; }
    const InvalidCoordinates& fault() const { return fault_; }

    OGRSpatialReference* GetSourceCS() override { return nullptr; }
    OGRSpatialReference* GetTargetCS() override { return target_; }

    int Transform(int count, double* x, double* y, double* z, double* /*t*/,
                  int* success) override {
        for (int k = 0; k < count; ++k) {
            if (!failed_) {
                convertVertex(x[k], y[k], z != nullptr ? &z[k] : nullptr);
            }
            if (success != nullptr) {
                success[k] = TRUE;
            }
        }
        return TRUE;
    }
    OGRCoordinateTransformation* Clone() const override {
        return new PipelineTransformation(*this);
    }
    OGRCoordinateTransformation* GetInverse() const override { return nullptr; }

  private:
    void fail(bool input, bool geographic, double first, double second) {
        failed_ = true;
        fault_.kind = input ? (geographic ? InvalidCoordinatesKind::InputGeographic
                                          : InvalidCoordinatesKind::InputGrid)
                            : (geographic ? InvalidCoordinatesKind::OutputGeographic
                                          : InvalidCoordinatesKind::OutputGrid);
        fault_.first = first;
        fault_.second = second;
    }

    void convertVertex(double& x, double& y, double* z) {
        // Latitude and longitude are named in that order, easting and northing in theirs.
        const double first = inputGeographic_ ? y : x;
        const double second = inputGeographic_ ? x : y;
        if (!withinCoordinateLimits(inputGeographic_, x, y)) {
            fail(true, inputGeographic_, first, second);
            return;
        }
        const TypedPoint typed = inputGeographic_ ? TypedPoint::latitudeLongitude(y, x)
                                                  : TypedPoint::eastingNorthing(x, y);
        const InputPosition in = inputPosition(projection_, flat_.zone, typed);
        if (!in.ok()) {
            fail(true, inputGeographic_, first, second);
            return;
        }
        const bool height = heights_ && threeD_ && z != nullptr;
        const ConvertedPoint out =
            pipeline_.convert(height ? withHeights_ : flat_, in.position, height ? *z : 0.0);
        const double outX = outputGeographic_ ? out.position.longitude : out.grid.easting;
        const double outY = outputGeographic_ ? out.position.latitude : out.grid.northing;
        if (!withinCoordinateLimits(outputGeographic_, outX, outY)) {
            fail(false, outputGeographic_, outputGeographic_ ? outY : outX,
                 outputGeographic_ ? outX : outY);
            return;
        }
        x = outX;
        y = outY;
        if (height) {
            if (out.heightFailed) {
                heightFailed_ = true;
            } else {
                *z = out.height;
            }
        }
    }

    ConversionPipeline& pipeline_;
    OGRSpatialReference* target_;
    ConversionSettings flat_;         // without heights: a geometry without Z
    ConversionSettings withHeights_;  // a geometry whose Z is a height
    bool heights_ = false;
    bool inputGeographic_ = true;
    bool outputGeographic_ = true;
    GridProjection projection_;
    bool threeD_ = false;
    bool failed_ = false;
    bool heightFailed_ = false;
    InvalidCoordinates fault_;
};

// ---------------------------------------------------------------------------------------------
// The temporary folder of the output

std::string uniqueTemporaryFolder(const std::string& outputPath) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned long long unique = (static_cast<unsigned long long>(now) * 1000003ULL) ^
                                      (static_cast<unsigned long long>(::getpid()) << 20);
    return folderOf(outputPath) + "/." + fileNameOf(outputPath) + "." +
           std::to_string(unique % 100000000000ULL) + ".tmp";
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.emplace_back(e->d_name);
            }
        }
        ::closedir(d);
    }
    return names;
}

void removeFolder(const std::string& folder) {
    for (const std::string& name : filesIn(folder)) {
        ::unlink((folder + "/" + name).c_str());
    }
    ::rmdir(folder.c_str());
}

// The side files of a shapefile, any of which an earlier output of the name may have left.
constexpr const char* kShapefileSideFiles[] = {".shx", ".dbf", ".prj", ".cpg",
                                               ".qix", ".sbn", ".sbx", ".qpj"};

// Moves every file of the temporary folder beside the output, each renamed over what is there;
// a shapefile's side files that the new output has not are removed, so that an old index or
// projection does not go with the new shapes.
bool moveIntoPlace(const std::string& folder, const std::string& outputPath,
                   const std::string& driver) {
    const std::string target = folderOf(outputPath);
    const std::vector<std::string> written = filesIn(folder);
    if (driver == "ESRI Shapefile") {
        const std::string stem = stemOf(fileNameOf(outputPath));
        for (const char* side : kShapefileSideFiles) {
            const std::string name = stem + side;
            if (std::find(written.begin(), written.end(), name) == written.end()) {
                ::unlink((target + "/" + name).c_str());
            }
        }
    }
    bool moved = true;
    for (const std::string& name : written) {
        moved =
            ::rename((folder + "/" + name).c_str(), (target + "/" + name).c_str()) == 0 && moved;
    }
    ::rmdir(folder.c_str());
    return moved;
}

Fault outputFault(const std::string& path, const std::string& message) {
    return Fault{FaultKind::BadOption, path, path + ": " + message};
}


bool optionListHas(GDALDriver& driver, const char* list, const char* option) {
    const char* xml = driver.GetMetadataItem(list);
    return xml != nullptr && std::strstr(xml, (std::string("name='") + option + "'").c_str());
}

// The GPX driver's layers of a GPX file's route and track points (read from a GPX file, or kept
// in another format) repeat the routes and tracks vertex by vertex; a GPX output takes the
// routes and tracks only.
bool isGpxPointView(const std::string& layer) {
    return layer == "route_points" || layer == "track_points";
}

}  // namespace

std::vector<std::string> gisTemporaryFiles(const std::string& outputName) {
    std::vector<std::string> names = {outputName, outputName + "-journal", outputName + "-wal",
                                      outputName + "-shm"};
    const std::string stem = stemOf(outputName);
    for (const char* side : kShapefileSideFiles) {
        names.push_back(stem + side);
    }
    return names;
}

GisInput::GisInput(GisInput&& other) noexcept
    : path_(std::move(other.path_)),
      driver_(std::move(other.driver_)),
      layers_(std::move(other.layers_)),
      dataset_(other.dataset_) {
    other.dataset_ = nullptr;
}

GisInput& GisInput::operator=(GisInput&& other) noexcept {
    if (this != &other) {
        if (dataset_ != nullptr) {
            GDALClose(dataset_);
        }
        path_ = std::move(other.path_);
        driver_ = std::move(other.driver_);
        layers_ = std::move(other.layers_);
        dataset_ = other.dataset_;
        other.dataset_ = nullptr;
    }
    return *this;
}

GisInput::~GisInput() {
    if (dataset_ != nullptr) {
        GDALClose(dataset_);
    }
}

Outcome<GisInput> GisInput::open(const std::string& path, const std::optional<GisCrs>& fallback,
                                 FallbackUse use) {
    GDALAllRegister();
    GdalMessages messages;
    struct stat s {};
    if (::stat(path.c_str(), &s) != 0) {
        return Fault{errno == ENOENT ? FaultKind::MissingFile : FaultKind::UnreadableFile, path,
                     path + ": " + std::strerror(errno)};
    }
    GisInput input;
    input.path_ = path;
    input.driver_ = gisDriverOfPath(path);
    const char* const drivers[] = {input.driver_.c_str(), nullptr};
    input.dataset_ = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                input.driver_.empty() ? nullptr : drivers, nullptr, nullptr);
    if (input.dataset_ == nullptr) {
        const std::string error = messages.takeError();
        return Fault{FaultKind::DamagedFile, path,
                     path + ": not a readable " +
                         (input.driver_.empty() ? std::string("GIS") : input.driver_) + " file" +
                         (error.empty() ? "" : " (" + error + ")")};
    }
    GDALDataset& dataset = *GDALDataset::FromHandle(input.dataset_);
    for (int i = 0; i < dataset.GetLayerCount(); ++i) {
        OGRLayer& layer = *dataset.GetLayer(i);
        GisLayerPlan plan;
        plan.name = layer.GetName();
        plan.geometryType = OGRGeometryTypeToName(layer.GetGeomType());
        plan.features = layer.GetFeatureCount(FALSE);
        plan.hasGeometry = layer.GetLayerDefn()->GetGeomFieldCount() > 0;
        const OGRSpatialReference* srs = layer.GetSpatialRef();
        const std::string where = path + ": layer " + plan.name;
        if (srs != nullptr) {
            const int code = matchedEpsgCode(*srs);
            plan.crsName = crsDisplayName(*srs, code);
            const std::optional<GisCrs> crs = code != 0 ? gisCrsOfCode(code) : std::nullopt;
            if (!crs) {
                return Fault{FaultKind::BadOption, path,
                             where + ": its coordinate system " + plan.crsName +
                                 " is not one Korimba converts"};
            }
            if (use == FallbackUse::MustAgree && fallback && fallback->datum != crs->datum) {
                return Fault{FaultKind::BadOption, "--from",
                             where + " is in " + plan.crsName + ", not on --from " +
                                 datumName(fallback->datum)};
            }
            plan.crs = *crs;
            plan.epsg = code;
        } else if (plan.hasGeometry) {
            if (!fallback) {
                return Fault{FaultKind::BadOption, "--from",
                             where +
                                 " has no coordinate system: give it with --from (and "
                                 "--in and --zone)"};
            }
            plan.crs = *fallback;
            plan.crsFromFile = false;
            plan.epsg = epsgCodeOf(*fallback);
        }
        input.layers_.push_back(std::move(plan));
    }
    return input;
}

GisConversionOutcome convertGisFile(const GisInput& input, const ConversionSettings& settings,
                                    const GisOutput& output, GisConversionHost& host,
                                    GridShifter* shifter, GeoidGrids* geoid) {
    GisConversionOutcome outcome;
    GdalMessages messages;
    auto failWith = [&outcome](Fault fault) {
        outcome.status = std::move(fault);
        return outcome;
    };

    const std::string driverName =
        output.driver.empty() ? gisDriverOfPath(output.path) : output.driver;
    if (driverName.empty()) {
        return failWith(outputFault(output.path,
                                    "no GIS format has this extension: name an OGR driver with "
                                    "--format, or end the name in .gpkg, .shp, .geojson, .json, "
                                    ".fgb or .gpx"));
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName.c_str());
    if (driver == nullptr || driver->GetMetadataItem(GDAL_DCAP_VECTOR) == nullptr ||
        driver->GetMetadataItem(GDAL_DCAP_CREATE) == nullptr) {
        return failWith(outputFault(
            output.path, "GDAL has no driver " + driverName + " that writes vector files"));
    }
    if (sameFile(input.path(), output.path)) {
        return failWith(Fault{FaultKind::SameFile, output.path,
                              "the output " + output.path + " is the input file"});
    }
    if (driverName == "GPX" && !(settings.outputDatum == DatumId::WGS84 && output.geographic)) {
        return failWith(
            outputFault(output.path,
                        "GPX output needs --to WGS84 and --out dd: GPX holds WGS84 latitudes "
                        "and longitudes"));
    }
    std::vector<std::size_t> layers;
    for (std::size_t i = 0; i < input.layers().size(); ++i) {
        if (!(driverName == "GPX" && isGpxPointView(input.layers()[i].name))) {
            layers.push_back(i);
        }
    }
    if (writesOneLayer(driverName) && layers.size() > 1) {
        std::string names;
        for (const std::size_t i : layers) {
            names += (names.empty() ? "" : ", ") + input.layers()[i].name;
        }
        return failWith(outputFault(output.path, "a " + driverName +
                                                     " file holds one layer, and the input has " +
                                                     std::to_string(layers.size()) + " (" + names +
                                                     "): write a GeoPackage (.gpkg) instead"));
    }

    const std::string folder = uniqueTemporaryFolder(output.path);
    host.temporaryOutput(folder);
    if (::mkdir(folder.c_str(), 0700) != 0) {
        host.temporaryOutput("");
        return failWith(Fault{FaultKind::UnreadableFile, output.path,
                              output.path + ": cannot be created (" + std::strerror(errno) + ")"});
    }
    const std::string written = folder + "/" + fileNameOf(output.path);
    DatasetHolder out;
    // The output is closed before its folder goes: a driver may write files as it closes.
    auto failed = [&](const std::string& message) {
        out.reset();
        removeFolder(folder);
        host.temporaryOutput("");
        return failWith(
            Fault{FaultKind::UnreadableFile, output.path, output.path + ": " + message});
    };

    char** datasetOptions = nullptr;
    if (driverName == "GPX") {
        // Fields beyond GPX's own are kept as extensions.
        datasetOptions = CSLSetNameValue(datasetOptions, "GPX_USE_EXTENSIONS", "YES");
    }
    // The drivers that are not known to report a failed write (GeoJSON and GPX go on and leave
    // a shortened file) write through handles that count the failures.
    const bool reportsWriteFailures = driverName == "GPKG" || driverName == "SQLite" ||
                                      driverName == "ESRI Shapefile" ||
                                      driverName == "FlatGeobuf";
    const std::uint64_t failuresBefore = checkedWriteFailures();
    const std::string createdAt = reportsWriteFailures ? written : checkedGdalPath(written);
    out.reset(driver->Create(createdAt.c_str(), 0, 0, 0, GDT_Unknown, datasetOptions));
    CSLDestroy(datasetOptions);
    if (!out) {
        const std::string error = messages.takeError();
        return failed("cannot be created" + (error.empty() ? "" : " (" + error + ")"));
    }

    ConversionRequest request;
    request.outputGrid = !output.geographic;
    ConversionPipeline pipeline(shifter, geoid, GeoidUse::KeptForRun, request);
    GDALDataset& source = *GDALDataset::FromHandle(input.dataset());
    const bool transactions = out->TestCapability(ODsCTransactions) != 0;

    for (const std::size_t index : layers) {
        const GisLayerPlan& plan = input.layers()[index];
        OGRLayer& from = *source.GetLayerByName(plan.name.c_str());
        OGRFeatureDefn& fromDefn = *from.GetLayerDefn();

        ConversionSettings layerSettings = settings;
        GisCrs outCrs;
        outCrs.datum = settings.outputDatum;
        outCrs.geographic = output.geographic;
        outCrs.zone = plan.crs.geographic ? output.zone : plan.crs.zone;
        outCrs.hemisphere = plan.crs.geographic ? output.hemisphere : plan.crs.hemisphere;
        layerSettings.inputDatum = plan.crs.datum;
        layerSettings.zone = outCrs.zone;
        layerSettings.hemisphere = outCrs.hemisphere;

        OGRSpatialReference outSrs;
        bool haveSrs = false;
        if (plan.hasGeometry) {
            if (const int code = epsgCodeOf(outCrs)) {
                haveSrs = outSrs.importFromEPSG(code) == OGRERR_NONE;
            } else if (const std::string text = projTextOf(outCrs, layerSettings); !text.empty()) {
                haveSrs = outSrs.importFromProj4(text.c_str()) == OGRERR_NONE;
            }
            if (!haveSrs) {
                host.tell("layer " + plan.name +
                          ": the output's coordinate system has no definition in GDAL; the layer "
                          "is written without one");
            }
            outSrs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        }

        char** layerOptions = nullptr;
        const char* fidColumn = from.GetFIDColumn();
        const bool keepFid = fidColumn != nullptr && *fidColumn != '\0' &&
                             optionListHas(*driver, GDAL_DS_LAYER_CREATIONOPTIONLIST, "FID");
        if (keepFid) {
            layerOptions = CSLSetNameValue(layerOptions, "FID", fidColumn);
        }
        const char* geometryName = from.GetGeometryColumn();
        if (geometryName != nullptr && *geometryName != '\0' &&
            optionListHas(*driver, GDAL_DS_LAYER_CREATIONOPTIONLIST, "GEOMETRY_NAME")) {
            layerOptions = CSLSetNameValue(layerOptions, "GEOMETRY_NAME", geometryName);
        }
        OGRLayer* to =
            out->CreateLayer(plan.name.c_str(), haveSrs ? &outSrs : nullptr,
                             plan.hasGeometry ? from.GetGeomType() : wkbNone, layerOptions);
        CSLDestroy(layerOptions);
        if (to == nullptr) {
            const std::string error = messages.takeError();
            return failed("layer " + plan.name + " cannot be written" +
                          (error.empty() ? "" : " (" + error + ")"));
        }
        // The output's fields by the input's: a driver may rename a field (a shapefile's names
        // hold 10 characters), so a new field is matched by position; a field the format has
        // already (GPX's name, say) by its name.
        std::vector<int> fieldMap(static_cast<std::size_t>(fromDefn.GetFieldCount()), -1);
        for (int f = 0; f < fromDefn.GetFieldCount(); ++f) {
            OGRFieldDefn* field = fromDefn.GetFieldDefn(f);
            const int before = to->GetLayerDefn()->GetFieldCount();
            if (to->CreateField(field, TRUE) == OGRERR_NONE) {
                fieldMap[static_cast<std::size_t>(f)] =
                    to->GetLayerDefn()->GetFieldCount() > before
                        ? before
                        : to->GetLayerDefn()->GetFieldIndex(field->GetNameRef());
            }
        }
        for (int g = 1; g < fromDefn.GetGeomFieldCount(); ++g) {
            OGRGeomFieldDefn extra(fromDefn.GetGeomFieldDefn(g));
            extra.SetSpatialRef(haveSrs ? &outSrs : nullptr);
            to->CreateGeomField(&extra, TRUE);
        }
        if (messages.failed()) {
            return failed("layer " + plan.name + ": " + messages.takeError());
        }
        tellWarnings(messages, host);

        PipelineTransformation transformation(pipeline, haveSrs ? &outSrs : nullptr);
        transformation.startLayer(layerSettings, plan.crs.geographic, output.geographic);
        const int geometryFields =
            std::min(fromDefn.GetGeomFieldCount(), to->GetLayerDefn()->GetGeomFieldCount());
        FeatureHolder feature(OGRFeature::CreateFeature(to->GetLayerDefn()));
        std::int64_t inTransaction = 0;
        if (transactions) {
            out->StartTransaction();
        }
        from.ResetReading();
        while (OGRFeature* read = from.GetNextFeature()) {
            FeatureHolder in(read);
            feature->SetFieldsFrom(in.get(), fieldMap.data(), TRUE);
            feature->SetFID(keepFid ? in->GetFID() : OGRNullFID);
            bool converted = true;
            bool heightsKept = false;
            for (int g = 0; g < geometryFields; ++g) {
                OGRGeometry* geometry = in->GetGeomFieldRef(g);
                if (geometry == nullptr) {
                    feature->SetGeomFieldDirectly(g, nullptr);
                    continue;
                }
                // A point that fails keeps its values; a geometry of more vertices is converted
                // in a copy, so that the feature can be written as read.
                const bool point = wkbFlatten(geometry->getGeometryType()) == wkbPoint;
                OGRGeometry* target = point ? in->StealGeometry(g) : geometry->clone();
                transformation.startGeometry(target->Is3D() != FALSE);
                target->transform(&transformation);
                if (transformation.failed()) {
                    if (converted) {
                        GisFeatureFault fault;
                        fault.layer = plan.name;
                        fault.fid = in->GetFID();
                        fault.found = transformation.fault();
                        host.featureNotConverted(fault);
                    }
                    converted = false;
                    if (!point) {
                        delete target;
                        target = geometry->clone();
                    }
                    target->assignSpatialReference(haveSrs ? &outSrs : nullptr);
                } else if (transformation.heightFailed()) {
                    heightsKept = true;
                }
                feature->SetGeomFieldDirectly(g, target);
            }
            if (!converted) {
                ++outcome.notConverted;
            } else if (heightsKept) {
                ++outcome.heightsKept;
                host.heightNotConverted(plan.name, in->GetFID());
            }
            if (to->CreateFeature(feature.get()) != OGRERR_NONE || messages.failed()) {
                const std::string error = messages.takeError();
                return failed("layer " + plan.name + ", feature " + std::to_string(in->GetFID()) +
                              " cannot be written" + (error.empty() ? "" : " (" + error + ")"));
            }
            ++outcome.features;
            if (outcome.features % kGisProgressInterval == 0) {
                tellWarnings(messages, host);
                if (!host.progress(outcome.features)) {
                    out.reset();
                    removeFolder(folder);
                    host.temporaryOutput("");
                    outcome.cancelled = true;
                    return outcome;
                }
            }
            if (transactions && ++inTransaction == kGisFeaturesPerTransaction) {
                out->CommitTransaction();
                out->StartTransaction();
                inTransaction = 0;
            }
        }
        if (transactions && out->CommitTransaction() != OGRERR_NONE) {
            const std::string error = messages.takeError();
            return failed("layer " + plan.name + " cannot be written" +
                          (error.empty() ? "" : " (" + error + ")"));
        }
        if (messages.failed()) {
            return failed("layer " + plan.name + ": " + messages.takeError());
        }
        tellWarnings(messages, host);
    }
    // Closing the output finishes it: a GeoPackage builds its spatial index then, which takes
    // seconds for a large layer. It runs on a thread of its own while this one keeps telling the
    // host, so that a window goes on answering its user; a Cancel then discards the output once
    // the driver is done with it (a close cannot be stopped midway).
    bool cancelledWhileFinishing = false;
    std::string closeError;
    std::vector<std::string> closeWarnings;
    {
        std::mutex mutex;
        std::condition_variable done;
        bool closed = false;
        std::thread closer([&] {
            GdalMessages closing;  // GDAL's error handlers belong to the thread that installs them
            out.reset();
            const std::lock_guard<std::mutex> lock(mutex);
            closeError = closing.takeError();
            closeWarnings = closing.takeWarnings();
            closed = true;
            done.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        while (!closed) {
            lock.unlock();
            const bool goOn = host.finishing(outcome.features);
            cancelledWhileFinishing = cancelledWhileFinishing || !goOn;
            lock.lock();
            done.wait_for(lock, std::chrono::milliseconds(100), [&closed] { return closed; });
        }
        lock.unlock();
        closer.join();
    }
    for (const std::string& w : closeWarnings) {
        host.tell("GDAL: " + w);
    }
    tellWarnings(messages, host);
    if (cancelledWhileFinishing) {
        removeFolder(folder);
        host.temporaryOutput("");
        outcome.cancelled = true;
        return outcome;
    }
    if (!closeError.empty()) {
        return failed(closeError);
    }
    if (checkedWriteFailures() != failuresBefore) {
        return failed("cannot be written in full (is the disk full?)");
    }
    if (messages.failed()) {
        return failed(messages.takeError());
    }
    if (!moveIntoPlace(folder, output.path, driverName)) {
        const int error = errno;
        removeFolder(folder);
        host.temporaryOutput("");
        return failWith(
            Fault{FaultKind::UnreadableFile, output.path,
                  output.path + ": cannot be put in place (" + std::strerror(error) + ")"});
    }
    host.temporaryOutput("");
    return outcome;
}

}  // namespace korimba
