#pragma once

#include <string>

#include "fileconv/file_conversion.h"
#include "fileconv/gis_files.h"
#include "platform/dialog.h"

// The file conversion dialog, dialog 133: the input file with a preview of its first lines, the
// file type, header lines and fields, and the conversion into a delimited file or a KML document
// with the main window's conversion settings, with a progress window and Cancel for long files.
// A GIS file (GeoPackage, shapefile, GeoJSON, FlatGeobuf, GPX) is previewed as its layers and
// converts into a GIS file through GisFiles, with the controls of delimited text disabled.

namespace korimba {

namespace convert_file {
constexpr int kDialogId = 133;
constexpr int kInputFile = 1026;
constexpr int kChooseInput = 1027;
constexpr int kFirstField = 1028;
constexpr int kSecondField = 1029;
constexpr int kFileType = 1030;
constexpr int kHeaderLines = 1031;  // a spin box: the edit and its arrows in one control
constexpr int kDecimalPlaces = 1032;
constexpr int kPreview = 1034;
constexpr int kConversion = 1035;
constexpr int kNameField = 1037;
constexpr int kAltitudeField = 1038;
constexpr int kHeightField = 1039;
constexpr int kDescriptionField = 1041;
constexpr int kSwapOrder = 1073;
constexpr int kNamesFromHeader = 1074;
constexpr int kFirstFieldLabel = 1098;
constexpr int kSecondFieldLabel = 1099;
constexpr int kHeightFieldLabel = 1100;
}  // namespace convert_file

constexpr const char* kInputFileFilter =
    "All files (*.*)|*.*|CSV files (*.csv)|*.csv|SSV files (*.ssv)|*.ssv|PSV files(*.psv)|*.psv|"
    "Text files (*.txt)|*.txt|"
    "GIS files (*.gpkg *.shp *.geojson *.json *.fgb *.gpx)|"
    "*.gpkg;*.shp;*.geojson;*.json;*.fgb;*.gpx|"
    "GeoPackage files (*.gpkg)|*.gpkg|Shapefiles (*.shp)|*.shp|"
    "GeoJSON files (*.geojson *.json)|*.geojson;*.json|FlatGeobuf files (*.fgb)|*.fgb|"
    "GPX files (*.gpx)|*.gpx||";
// The output of a GIS input: the five formats, in the order of gisOutputFilterOf.
constexpr const char* kGisOutputFileFilter =
    "GeoPackage files (*.gpkg)|*.gpkg|Shapefiles (*.shp)|*.shp|GeoJSON files (*.geojson)|"
    "*.geojson|FlatGeobuf files (*.fgb)|*.fgb|GPX files (*.gpx)|*.gpx||";
constexpr const char* kOutputFileFilter =
    "All files (*.*)|*.*|CSV files (*.csv)|*.csv|SSV files (*.ssv)|*.ssv|PSV files(*.psv)|*.psv|"
    "Text files (*.txt)|*.txt|Google KML files (*.kml)|*.kml||";
constexpr const char* kCouldNotOpenFile = "Could not open file!";
constexpr const char* kNoField = "<NONE>";
constexpr const char* kGpxOutputUnsuitable =
    "For GPX output, please choose lat/lon and WGS84 as the output coordinate system on the main "
    "dialog: GPX holds WGS84 latitudes and longitudes";
constexpr const char* kGisOutputNeedsGisFormat =
    "A GIS file converts into a GIS file: please end the output file's name in .gpkg, .shp, "
    ".geojson, .json, .fgb or .gpx";
constexpr const char* kGisFilesUnavailable = "GIS files cannot be converted in this program.";

// What the main window gives the dialog: its conversion (the settings built for this moment and
// the input and output coordinate types), the description of that conversion, and the grid
// shifts and geoid grids to convert with.
struct ConvertFileContext {
    FileConversion conversion;
    std::string description;  // "GDA94 East/North --> WGS84 Lat/Lon DD (Zone 56)"
    FileConversionServices services;
    // The GIS files, loaded at the first GIS file chosen; empty for none.
    GisFilesSource gisFiles;
};

// The labels of the coordinate lists follow the input coordinate type.
DialogTemplate convertFileDialogTemplate(CoordType inputType = CoordType::EastingNorthing);

class CConvertFileDlg : public Dialog {
  public:
    CConvertFileDlg(Platform& platform, ConvertFileContext context);

    void onInit() override;
    void onCommand(int id, ControlEvent event) override;

    const FileConversionSetup& setup() const { return setup_; }

    // "...": chooses the input file, shows its first lines and guesses its form.
    void loadInputFile();
    // Fills the field lists from the first data line and the header, with the coordinate
    // guesses.
    void refreshFieldLists();
    // "Convert...": asks for the output file and converts into it; the dialog closes after a
    // completed conversion.
    void convert();

  private:
    // Reads every control with its checks into the setup; false after a failed check was shown.
    bool readControls();
    // Opens a GIS input through GisFiles and shows its layers, or tells why it cannot convert.
    void loadGisFile(const std::string& path);
    // Disables the controls that only delimited text uses (for a GIS input), or enables them.
    void enableDelimitedControls(bool enabled);
    // Asks for the GIS output and converts every layer into it.
    void convertGisInput();
    // The main window's input as the system of a layer without one of its own.
    GisCrs fallbackCrs() const;

    ConvertFileContext context_;
    FileConversionSetup setup_;
    bool gisInput_ = false;
    GisFiles* gisFiles_ = nullptr;  // once a GIS file has been chosen
    std::vector<GisLayerPlan> gisLayers_;
};

// "3 heights could not be converted: ...": told after a conversion that kept heights as read.
std::string heightsKeptMessage(std::int64_t lines);

// The preview of a GIS input: one line for each layer, "Layer points: Point, 3 features,
// GDA94 / MGA zone 56 (EPSG:28356)", "unknown number of features" where the driver does not
// count them, "none in the file: <the fallback>" for a layer without a system of its own.
std::string gisLayersPreview(const std::vector<GisLayerPlan>& layers);

// A coordinate system in words: its EPSG name and code where it has them, else the datum and
// the coordinate type ("ISG East/North (Zone 56)").
std::string gisCrsText(const GisCrs& crs);

// The entry of kGisOutputFileFilter of a GIS path's format (GeoPackage for another path).
int gisOutputFilterOf(const std::string& path);

// "2 features could not be converted and were written as read: layer points feature 3 and layer
// track feature 1." (", among them" the first few when there are more); empty for none.
std::string featuresNotConvertedSummary(std::int64_t count,
                                        const std::vector<GisFeatureFault>& first);

// "3 features keep the heights as read: ...", after a GIS conversion.
std::string gisHeightsKeptMessage(std::int64_t features);

// The "Convert file" command after the New Zealand rule has passed: the dialog, modal.
void runConvertFileCommand(Platform& platform, const ConvertFileContext& context);

}  // namespace korimba
