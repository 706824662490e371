#pragma once

#include <string>

#include "fileconv/file_conversion.h"
#include "fileconv/gis_files.h"
#include "platform/dialog.h"

// The file conversion dialog, dialog 133: the input file with a preview of its first lines, the
// file type, header lines and fields, and the conversion into a delimited file or a KML document
// with the main window's conversion settings, with a progress window and Cancel for long files.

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
    "Text files (*.txt)|*.txt||";
constexpr const char* kOutputFileFilter =
    "All files (*.*)|*.*|CSV files (*.csv)|*.csv|SSV files (*.ssv)|*.ssv|PSV files(*.psv)|*.psv|"
    "Text files (*.txt)|*.txt|Google KML files (*.kml)|*.kml||";
constexpr const char* kCouldNotOpenFile = "Could not open file!";
constexpr const char* kNoField = "<NONE>";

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

    ConvertFileContext context_;
    FileConversionSetup setup_;
};

// "3 heights could not be converted: ...": told after a conversion that kept heights as read.
std::string heightsKeptMessage(std::int64_t lines);

// The "Convert file" command after the New Zealand rule has passed: the dialog, modal.
void runConvertFileCommand(Platform& platform, const ConvertFileContext& context);

}  // namespace korimba
