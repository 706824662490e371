/*
 * Runs the Convert File dialog: the user picks an input file, sees a preview and starts one of two
 * conversions, convertFile for delimited text or GisFiles for GIS formats. gisInput_ says which
 * kind the form stands for; loading a file sets it, and refreshing the field lists and converting
 * branch on it. For delimited text, setup_ carries the state: controls are read into it, and the
 * field lists are rebuilt from it when the header lines, the file type or the naming of fields
 * changes. For GIS input, gisLayers_ holds the checked layers. Both engines report through a host
 * object that lives only as long as the conversion, so the progress window is gone before the
 * closing messages.
 */
#include "fileconv/dialog/convert_file_dlg.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "conversion/crs_codes.h"
#include "fileconv/input_guess.h"

namespace korimba {

using namespace convert_file;

namespace {

// Serves both as the spin control's upper limit and as the range readControls accepts, so the two
// agree.
constexpr int kMaxDecimalPlaces = 15;
// The save dialog opens on "CSV files (*.csv)", the second filter.
constexpr int kCsvFilter = 1;
// The first features named in the closing message of a GIS conversion.
constexpr std::size_t kFeaturesListed = kInvalidLinesListed;
// The controls that only delimited text uses: a GIS file has its layers, fields and geometries,
// and OGR writes its coordinates in full precision.
constexpr int kDelimitedControls[] = {
    kFileType,      kHeaderLines,      kFirstField, kSecondField,     kHeightField,  kNameField,
    kAltitudeField, kDescriptionField, kSwapOrder,  kNamesFromHeader, kDecimalPlaces};
// The OGR drivers of kGisOutputFileFilter's entries, in order.
constexpr const char* kGisOutputDrivers[] = {"GPKG", "ESRI Shapefile", "GeoJSON", "FlatGeobuf",
                                             "GPX"};

ControlTemplate label(int id, const std::string& text, Rect rect) {
    return makeControl(id, ControlKind::Label, text, rect);
}

// The list starts without items: the template fills in the file types, and refreshFieldLists fills
// the field lists once a file is read.
ControlTemplate list(int id, Rect rect) {
    return makeControl(id, ControlKind::DropDownList, "", rect);
}

// The dialog's answers to the engine: message boxes, the wait cursor and the progress window.
class DialogHost : public FileConversionHost {
  public:
    explicit DialogHost(Dialog& dialog) : dialog_(dialog) {}
    // Covers the ways out on which the engine did not call finished() itself; a second call
    // changes nothing, because the window is already reset and waiting_ is false.
    ~DialogHost() override { finished(); }

    // Any button but OK counts as Cancel.
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) override {
        const int button =
            dialog_.message(invalidCoordinatesMessage(found), MessageButtons::OkCancel,
                            MessageIcon::Warning, kInvalidCoordinatesCaption);
        return button == IDOK ? InvalidLineAnswer::Continue : InvalidLineAnswer::Cancel;
    }
    void tell(const std::string& message) override {
        dialog_.message(message, MessageButtons::Ok, MessageIcon::Warning);
    }
    // waiting_ is set between the two platform calls, so that if beginProgress throws, the
    // destructor still ends the wait cursor.
    void started(std::uint64_t inputBytes) override {
        total_ = inputBytes;
        dialog_.platform().beginWaitCursor();
        waiting_ = true;
        progress_ = dialog_.platform().beginProgress(dialog_.dialogTemplate().caption);
    }
    // waiting_ pairs each beginWaitCursor with one endWaitCursor, however often this runs and even
    // if started() was never called.
    void finished() override {
        progress_.reset();
        if (waiting_) {
            dialog_.platform().endWaitCursor();
            waiting_ = false;
        }
    }
    // Without a progress window the answer is true and the conversion goes on; with one, the
    // window's own answer is passed back.
    bool progress(std::uint64_t bytesRead) override {
        return !progress_ ||
               progress_->update(bytesRead, total_, conversionProgressText(bytesRead, total_));
    }

  private:
    Dialog& dialog_;
    std::uint64_t total_ = 0;
    bool waiting_ = false;
    std::unique_ptr<ProgressView> progress_;
};

// A GIS conversion's answers: the wait cursor and the progress window as for delimited text, in
// features; the features not converted and the heights kept counted for the closing message,
// and GDAL's notes about the output kept for it.
class GisDialogHost : public GisConversionHost {
  public:
    // Unlike DialogHost, this host begins waiting on construction and stops on destruction, so its
    // lifetime must enclose just the conversion. A negative totalFeatures, the caller's sign for
    // an unknown number, becomes 0, which progress() takes as no total to show.
    GisDialogHost(Dialog& dialog, std::int64_t totalFeatures)
        : dialog_(dialog),
          total_(totalFeatures > 0 ? static_cast<std::uint64_t>(totalFeatures) : 0) {
        dialog_.platform().beginWaitCursor();
        progress_ = dialog_.platform().beginProgress(dialog_.dialogTemplate().caption);
    }
    ~GisDialogHost() override {
        progress_.reset();
        dialog_.platform().endWaitCursor();
    }
    // A copy would end the wait cursor a second time when it was destroyed.
    GisDialogHost(const GisDialogHost&) = delete;
    GisDialogHost& operator=(const GisDialogHost&) = delete;

    // Keeps only the first kFeaturesListed faults, so a file with millions of them does not fill
    // memory. The full number comes from the outcome's notConverted, not from the size of this
    // list.
    void featureNotConverted(const GisFeatureFault& fault) override {
        if (notConverted_.size() < kFeaturesListed) {
            notConverted_.push_back(fault);
        }
    }
    // Nothing is kept per feature: convertGisInput takes the number from the outcome's
    // heightsKept.
    void heightNotConverted(const std::string& /*layer*/, std::int64_t /*fid*/) override {}
    // Notes are collected instead of shown at once, so no message box interrupts the conversion;
    // convertGisInput adds them to its closing message.
    void tell(const std::string& message) override { notes_.push_back(message); }
    // With 250 features done of 1000 the text is "250 of 1000 features"; with a total of 0,
    // meaning unknown, it is "250 features".
    bool progress(std::int64_t features) override {
        const auto done = static_cast<std::uint64_t>(features);
        std::string text = std::to_string(features) + " features";
        if (total_ > 0) {
            text = std::to_string(features) + " of " + std::to_string(total_) + " features";
        }
        return !progress_ || progress_->update(done, total_, text);
    }
    // GDAL finishing the output (a GeoPackage's spatial index): the window keeps answering, and
    // a Cancel discards the output when GDAL is done.
    bool finishing(std::int64_t features) override {
        const auto done = static_cast<std::uint64_t>(features);
        return !progress_ || progress_->update(done, total_,
                                               std::to_string(features) +
                                                   " features converted, finishing the file");
    }

    const std::vector<GisFeatureFault>& notConverted() const { return notConverted_; }
    const std::vector<std::string>& notes() const { return notes_; }

  private:
    Dialog& dialog_;
    std::uint64_t total_;
    std::unique_ptr<ProgressView> progress_;
    // Holds at most kFeaturesListed entries, in the order the engine reported them.
    std::vector<GisFeatureFault> notConverted_;
    std::vector<std::string> notes_;
};

// A layer on another datum than the main window's input: the dialog runs the main window's
// conversion, so the datum to choose is the layer's.
std::string otherDatumMessage(const std::string& path, const GisLayerPlan& layer,
                              DatumId windowDatum) {
    const std::string datum = datumName(layer.crs.datum);
    return path + ": layer " + layer.name + " is in " + layer.crsName + ", on " + datum +
           ", and the main dialog's input datum is " + datumName(windowDatum) +
           ".\n\nPlease choose " + datum +
           " as the input datum on the main dialog: the file is converted with the main "
           "dialog's conversion.";
}

// A negative number stands for a layer whose features were not counted. 1 gives "1 feature", 0
// gives "0 features".
std::string featureCountText(std::int64_t features) {
    if (features < 0) {
        return "unknown number of features";
    }
    return std::to_string(features) + (features == 1 ? " feature" : " features");
}

}  // namespace

// Controls that need more than an id, a text and a place are prepared first and then put into the
// list. The input type changes only the two coordinate labels, so the template has to be built
// anew for each dialog.
DialogTemplate convertFileDialogTemplate(CoordType inputType) {
    DialogTemplate t = makeDialogTemplate(kDialogId, "Convert File", 320, 354);

    ControlTemplate choose =
        makeControl(kChooseInput, ControlKind::PushButton, "...", {297, 22, 16, 14});
    choose.icon = "131";
    choose.tooltip = "Choose input file";
    choose.accessibleName = "Choose input file";
    // A read-only text of several lines: its template marks it disabled, which the platform
    // builds as read-only; the dialog enables it so that it takes the focus and can be read.
    ControlTemplate preview =
        makeControl(kPreview, ControlKind::MultiLineEdit, "", {68, 39, 245, 134});
    preview.disabled = true;
    ControlTemplate fileType = list(kFileType, {203, 180, 110, 12});
    // The items stand in the order of DelimiterKind, because readControls casts the selected index
    // straight back to the enum: index 1 is Space, index 2 is Pipe.
    fileType.items.assign(kDelimiterKindTexts.begin(), kDelimiterKindTexts.end());
    ControlTemplate headerLines =
        makeControl(kHeaderLines, ControlKind::SpinControl, "0", {100, 180, 36, 12});
    headerLines.maximum = kMaxHeaderLines;
    ControlTemplate decimalPlaces =
        makeControl(kDecimalPlaces, ControlKind::SpinControl, "0", {271, 214, 42, 12});
    decimalPlaces.maximum = kMaxDecimalPlaces;
    ControlTemplate convertButton =
        makeControl(IDOK, ControlKind::DefaultButton, "Convert...", {209, 334, 50, 14});
    // Convert stays disabled until loadInputFile or loadGisFile has something to convert.
    convertButton.disabled = true;

    // Labels that the code does not address share IDC_STATIC. The height label needs an id of its
    // own, since onInit shows or hides it together with its list.
    t.controls = {
        label(IDC_STATIC, "Conversion", {7, 9, 58, 8}),
        makeControl(kConversion, ControlKind::ReadOnlyEdit, "", {68, 7, 245, 12}),
        label(IDC_STATIC, "Input file", {7, 25, 58, 8}),
        makeControl(kInputFile, ControlKind::ReadOnlyEdit, "", {68, 23, 225, 12}),
        choose,
        label(IDC_STATIC, "Preview", {7, 41, 58, 8}),
        preview,
        label(IDC_STATIC, "Number of header lines", {7, 182, 92, 8}),
        headerLines,
        label(IDC_STATIC, "Type of file", {150, 182, 50, 8}),
        fileType,
        label(kFirstFieldLabel, firstCoordinateLabel(inputType), {7, 199, 58, 8}),
        list(kFirstField, {68, 197, 90, 12}),
        label(kSecondFieldLabel, secondCoordinateLabel(inputType), {165, 199, 58, 8}),
        list(kSecondField, {226, 197, 87, 12}),
        label(kHeightFieldLabel, "Height field", {7, 216, 58, 8}),
        list(kHeightField, {68, 214, 90, 12}),
        label(IDC_STATIC, "Number of decimal places", {165, 216, 100, 8}),
        decimalPlaces,
        makeControl(kNamesFromHeader, ControlKind::CheckBox,
                    "Get field names from first header line", {7, 231, 200, 10}),
        makeControl(kSwapOrder, ControlKind::CheckBox, "Swap order of output coordinate fields",
                    {7, 244, 200, 10}),
        makeControl(IDC_STATIC, ControlKind::GroupBox, "Optional field selections for KML output",
                    {7, 258, 306, 50}),
        label(IDC_STATIC, "Name field", {13, 272, 45, 8}),
        list(kNameField, {60, 270, 90, 12}),
        label(IDC_STATIC, "Description field", {160, 272, 66, 8}),
        list(kDescriptionField, {229, 270, 78, 12}),
        label(IDC_STATIC, "Altitude field", {13, 289, 45, 8}),
        list(kAltitudeField, {60, 287, 90, 12}),
        label(IDC_STATIC,
              "For KML output, choose the file type from the drop-down list in the file dialog, "
              "after you press the Convert button.",
              {7, 313, 306, 16}),
        convertButton,
        makeControl(IDCANCEL, ControlKind::PushButton, "Cancel", {263, 334, 50, 14}),
    };
    return t;
}

// The base class is initialised before the members, so the input type is read from context before
// context is moved into context_.
CConvertFileDlg::CConvertFileDlg(Platform& platform, ConvertFileContext context)
    : Dialog(platform, convertFileDialogTemplate(context.conversion.inputType)),
      context_(std::move(context)) {}

// Derives the starting setup from the main window's conversion and then copies it to the controls.
// From here on the controls lead, and readControls brings their values back into setup_.
void CConvertFileDlg::onInit() {
    const FileConversion& c = context_.conversion;
    // Until this is set, refreshFieldLists returns at once, so an early control event does not
    // read an unprepared form.
    setup_.initialised = true;
    setup_.decimalPlaces = defaultDecimalPlaces(c.outputType);
    setup_.swapOutputOrder = defaultSwapOutputOrder(c.inputType, c.outputType);
    setup_.heightDecimals = c.settings.eastNorthDecimals;
    // Heights can be converted only when they are switched on and both datums pass isGda.
    // Otherwise the list and its label are hidden, and readControls reads the height field as
    // none.
    setup_.heightShown =
        c.settings.heights.enabled && isGda(c.settings.inputDatum) && isGda(c.settings.outputDatum);

    enable(kPreview, true);
    setText(kConversion, context_.description);
    setText(kHeaderLines, std::to_string(setup_.headerLineCount));
    setSelection(kFileType, static_cast<int>(setup_.delimiter));
    setText(kDecimalPlaces, std::to_string(setup_.decimalPlaces));
    setChecked(kSwapOrder, setup_.swapOutputOrder);
    setChecked(kNamesFromHeader, setup_.namesFromHeader);
    show(kHeightField, setup_.heightShown);
    show(kHeightFieldLabel, setup_.heightShown);
}

// The three controls handled together are those that change how the first data line is found,
// split or named. Decimal places and swap order do not affect the field lists, so they wait until
// Convert reads the form. OK does not go on to Dialog::onCommand: convert closes the dialog
// itself, and only after a file has been written.
void CConvertFileDlg::onCommand(int id, ControlEvent event) {
    if (id == kChooseInput && event == ControlEvent::Clicked) {
        loadInputFile();
    } else if ((id == kNamesFromHeader && event == ControlEvent::Clicked) ||
               (id == kHeaderLines && event == ControlEvent::TextChanged) ||
               (id == kFileType && event == ControlEvent::SelectionChanged)) {
        refreshFieldLists();
    } else if (id == IDOK && event == ControlEvent::Clicked) {
        convert();
    } else {
        Dialog::onCommand(id, event);
    }
}

// Works on a copy and stores it only at the end, so a number out of range returns false and leaves
// setup_ exactly as it was. Callers must stop on false.
bool CConvertFileDlg::readControls() {
    FileConversionSetup s = setup_;
    if (!readIntInRange(kHeaderLines, 0, kMaxHeaderLines, s.headerLineCount) ||
        !readIntInRange(kDecimalPlaces, 0, kMaxDecimalPlaces, s.decimalPlaces)) {
        return false;
    }
    // An index outside the list, such as a negative one for no selection, keeps the delimiter
    // already in the setup.
    const int type = selection(kFileType);
    if (type >= 0 && type < static_cast<int>(kDelimiterKindTexts.size())) {
        s.delimiter = static_cast<DelimiterKind>(type);
    }
    s.namesFromHeader = checked(kNamesFromHeader);
    s.swapOutputOrder = checked(kSwapOrder);
    // The two lists are labelled in the order of the input type's coordinates, so first and second
    // have to be turned into x and y before they are stored.
    const XYFields xy =
        xyFromLists(context_.conversion.inputType, selection(kFirstField), selection(kSecondField));
    // The flag tells whether the list begins with the kNoField entry. The coordinate lists do not,
    // so index 3 is the fourth label; the optional lists do, so there index 0 is no field and
    // index 3 is the third label.
    s.xField = FieldChoice::fromList(xy.x, false);
    s.yField = FieldChoice::fromList(xy.y, false);
    // A hidden height list counts as index 0, no field, whatever it holds.
    s.heightField = FieldChoice::fromList(setup_.heightShown ? selection(kHeightField) : 0, true);
    s.nameField = FieldChoice::fromList(selection(kNameField), true);
    s.descriptionField = FieldChoice::fromList(selection(kDescriptionField), true);
    s.altitudeField = FieldChoice::fromList(selection(kAltitudeField), true);
    setup_ = s;
    return true;
}

// Sends the chosen path one of three ways: pipes and devices are refused, GIS paths go to
// loadGisFile, and the rest is previewed as delimited text. The pipe test comes before the GIS
// test, so a pipe with a GIS file's extension is not handed to GDAL.
void CConvertFileDlg::loadInputFile() {
    FileDialogRequest request;
    request.filter = kInputFileFilter;
    const std::optional<std::string> path = platform().openFileName(request);
    if (!path) {
        return;
    }
    setup_.inputPath = *path;
    setup_.inputExtension = pathExtension(*path);
    setText(kInputFile, *path);
    // After a GIS file, the form is delimited text's again, with nothing to convert until the
    // new file's lines are shown; so after a pipe or a device, which GDAL would wait on.
    if (gisInput_ && (!isGisPath(*path) || isPipeOrDevice(*path))) {
        gisInput_ = false;
        gisLayers_.clear();
        enableDelimitedControls(true);
        setText(kPreview, "");
        enable(IDOK, false);
    }
    // A FIFO would hold the window until its writer came, and could be read only once.
    if (isPipeOrDevice(*path)) {
        message(kInputNotAFile, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    if (isGisPath(*path)) {
        loadGisFile(*path);
        return;
    }
    const Outcome<InputPreview> preview = previewInputFile(*path, context_.conversion.inputType);
    if (!preview) {
        message(kCouldNotOpenFile, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    setup_.firstLine = preview->firstLine;
    setup_.preview = preview->preview;
    setup_.delimiter = preview->delimiter;
    // When the preview could not tell the number of header lines, the number already in the setup
    // stays.
    if (preview->headerLineCount) {
        setup_.headerLineCount = *preview->headerLineCount;
    }
    // A single header line is taken to hold the field names. With another number the check box
    // keeps its state; it is not cleared here.
    if (setup_.headerLineCount == 1) {
        setup_.namesFromHeader = true;
    }
    // The controls must show the new values before refreshFieldLists runs, because that begins by
    // reading the controls into setup_; the old file's delimiter and header count would otherwise
    // overwrite those just found.
    setText(kPreview, setup_.preview);
    setText(kHeaderLines, std::to_string(setup_.headerLineCount));
    setSelection(kFileType, static_cast<int>(setup_.delimiter));
    setChecked(kNamesFromHeader, setup_.namesFromHeader);
    refreshFieldLists();
    enable(IDOK, true);
}

// Splits the first data line with the current settings and refills the field lists from it.
// Selections do not survive: the optional lists go back to none and the coordinate lists to a
// fresh guess.
void CConvertFileDlg::refreshFieldLists() {
    if (gisInput_ || !setup_.initialised || !readControls()) {
        return;
    }
    const FirstDataLine data = setup_.inputPath.empty()
                                   ? FirstDataLine()
                                   : firstDataLine(setup_.inputPath, setup_.headerLineCount,
                                                   setup_.delimiter, context_.conversion.inputType);
    setup_.fieldCount = data.fieldCount;
    // Names come from the header only if there is a header line and the box is ticked, so ticking
    // it with 0 header lines does not turn data into field names.
    const std::vector<std::string> labels =
        fieldLabels(setup_.firstLine, setup_.fieldCount, setup_.delimiter,
                    setup_.headerLineCount > 0 && setup_.namesFromHeader);
    // Labels A and B become kNoField, A, B, which shifts each field's index up by one;
    // readControls allows for that.
    std::vector<std::string> withNone = {kNoField};
    withNone.insert(withNone.end(), labels.begin(), labels.end());
    for (const int id : {kFirstField, kSecondField}) {
        view().setItems(id, labels);
    }
    for (const int id : {kHeightField, kNameField, kDescriptionField, kAltitudeField}) {
        view().setItems(id, withNone);
        setSelection(id, 0);
    }
    // The guess is a pair of indexes into labels, so it fits only the two lists without the
    // kNoField entry.
    const CoordinateListChoice guess = guessCoordinateLists(labels, data.numberFields);
    setSelection(kFirstField, guess.first);
    setSelection(kSecondField, guess.second);
    // The call at the top read the selections of the old lists; this one stores those just made,
    // so setup_ matches what is shown.
    readControls();
}

// Reads the form, asks for the output path, converts and reports. Each early return leaves the
// dialog open with its settings, so the user can change something and try again.
void CConvertFileDlg::convert() {
    if (gisInput_) {
        convertGisInput();
        return;
    }
    if (!readControls()) {
        return;
    }
    FileDialogRequest request;
    request.filter = kOutputFileFilter;
    request.defaultExtension = setup_.inputExtension;
    request.selectedFilter = kCsvFilter;
    request.suggestedName = suggestedOutputName(setup_.inputPath);
    request.overwritePrompt = true;
    const std::optional<std::string> path = platform().saveFileName(request);
    if (!path) {
        return;
    }
    FileConversionOutcome outcome;
    {
        // The inner block destroys the host before any closing message, which closes the progress
        // window and ends the wait cursor first.
        DialogHost host(*this);
        outcome = convertFile(setup_, context_.conversion, *path, host, context_.services);
    }
    // Without a completed output there is no closing message here and the dialog stays open.
    if (!outcome.completed()) {
        return;
    }
    if (outcome.heightsKept > 0) {
        message(heightsKeptMessage(outcome.heightsKept), MessageButtons::Ok, MessageIcon::Warning);
    }
    // After OK at the invalid-coordinates prompt the later invalid lines were written without a
    // word: the closing message counts them all.
    const std::string invalid = invalidLinesSummary(outcome);
    const std::string invalidPart = invalid.empty() ? "" : "\n\n" + invalid;
    if (isKmlPath(*path)) {
        // With no invalid lines the question follows directly on the next line. Otherwise the
        // summary stands between the two as its own paragraph, so the line break moves out of this
        // text into the blank lines around the summary.
        const std::string created = invalid.empty() ? " has been created.\n" : " has been created.";
        if (message(*path + created + invalidPart + (invalid.empty() ? "" : "\n\n") +
                        "Do you want to open this file in Google Earth ?",
                    MessageButtons::YesNo, MessageIcon::Information) == IDYES) {
            platform().openDocument(*path);
        }
    } else {
        message(*path + " has been created" + invalidPart, MessageButtons::Ok,
                MessageIcon::Information);
    }
    endDialog(IDOK);
}

// The system assumed for layers that name none: the main window's input. Loading and converting
// both take it from here, so the system shown in the preview is the one converted from.
GisCrs CConvertFileDlg::fallbackCrs() const {
    const FileConversion& c = context_.conversion;
    GisCrs crs;
    crs.datum = c.settings.inputDatum;
    crs.geographic = isGeographic(c.inputType);
    crs.zone = c.settings.zone;
    crs.hemisphere = c.settings.hemisphere;
    return crs;
}

void CConvertFileDlg::enableDelimitedControls(bool enabled) {
    for (const int id : kDelimitedControls) {
        enable(id, enabled);
    }
}

// Every early return leaves the form empty, with Convert disabled and no layers held. Only a file
// that passes all the datum checks reaches the end, where the layers are stored and Convert is
// enabled.
void CConvertFileDlg::loadGisFile(const std::string& path) {
    // Whatever follows, the form is a GIS file's: nothing converts until its layers are shown.
    gisInput_ = true;
    gisLayers_.clear();
    enableDelimitedControls(false);
    for (const int id :
         {kFirstField, kSecondField, kHeightField, kNameField, kDescriptionField, kAltitudeField}) {
        view().setItems(id, {});
    }
    setText(kPreview, "");
    enable(IDOK, false);

    // GisFiles is fetched for the first GIS file and the pointer is reused for later ones. After a
    // failure it stays null, so choosing a GIS file again makes another attempt.
    if (gisFiles_ == nullptr) {
        if (!context_.gisFiles) {
            message(kGisFilesUnavailable, MessageButtons::Ok, MessageIcon::Warning);
            return;
        }
        const Outcome<GisFiles*> files = context_.gisFiles();
        if (!files) {
            message(files.fault().message, MessageButtons::Ok, MessageIcon::Warning);
            return;
        }
        gisFiles_ = *files;
    }
    const GisCrs fallback = fallbackCrs();
    Outcome<std::vector<GisLayerPlan>> layers = gisFiles_->layers(path, fallback);
    if (!layers) {
        const Fault& fault = layers.fault();
        // BadOption: a system Korimba does not convert, named in the message.
        message(fault.kind == FaultKind::BadOption ? fault.message : std::string(kCouldNotOpenFile),
                MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // The file converts with the main window's conversion, from one datum: every layer's own
    // system must be on the window's input datum (a layer without one takes it). Layers on one
    // other datum name the datum to choose; layers on two cannot convert together.
    const GisLayerPlan* other = nullptr;
    bool severalDatums = false;
    // other stays at the first layer on a foreign datum, and later ones are compared with it. With
    // the window on A, layers on B and B leave severalDatums false; layers on B and C set it.
    for (const GisLayerPlan& layer : *layers) {
        if (!layer.hasGeometry || !layer.crsFromFile || layer.crs.datum == fallback.datum) {
            continue;
        }
        if (other == nullptr) {
            other = &layer;
        } else if (other->crs.datum != layer.crs.datum) {
            severalDatums = true;
        }
    }
    // Catches the mix of one layer on the window's datum and one on another: choosing the other
    // datum would only move the conflict to the first layer.
    const bool someOnTheWindowsDatum =
        std::any_of(layers->begin(), layers->end(), [&fallback](const GisLayerPlan& layer) {
            return layer.hasGeometry && layer.crsFromFile && layer.crs.datum == fallback.datum;
        });
    if (other != nullptr && (severalDatums || someOnTheWindowsDatum)) {
        const std::string text = path +
                                 ": its layers are on more than one datum. Korimba converts "
                                 "the layers of a file from one datum: please convert them "
                                 "as separate files.";
        message(text, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // Here every layer with geometry and a system of its own is on the same foreign datum, so
    // choosing it on the main dialog is enough to let the file load.
    if (other != nullptr) {
        message(otherDatumMessage(path, *other, fallback.datum), MessageButtons::Ok,
                MessageIcon::Warning);
        return;
    }
    gisLayers_ = std::move(*layers);
    setup_.preview = gisLayersPreview(gisLayers_);
    setText(kPreview, setup_.preview);
    enable(IDOK, true);
}

// The GIS counterpart of convert. It does not call readControls, since the delimited controls are
// disabled; everything comes from the main window's conversion and the chosen paths.
void CConvertFileDlg::convertGisInput() {
    const FileConversion& c = context_.conversion;
    FileDialogRequest request;
    request.filter = kGisOutputFileFilter;
    request.selectedFilter = gisOutputFilterOf(setup_.inputPath);
    // Takes the extension from the preselected filter's patterns. at() throws if the index has no
    // entry, so kGisOutputDrivers must keep the number and order of the filter's entries.
    request.defaultExtension =
        pathExtension(parseFileFilter(kGisOutputFileFilter)
                          .at(static_cast<std::size_t>(request.selectedFilter))
                          .patterns);
    request.suggestedName = suggestedOutputName(setup_.inputPath);
    request.overwritePrompt = true;
    const std::optional<std::string> path = platform().saveFileName(request);
    if (!path) {
        return;
    }
    // The output format follows from the path alone, whichever filter was selected in the save
    // dialog.
    const std::string driver = gisDriverOfPath(*path);
    if (driver.empty()) {
        message(kGisOutputNeedsGisFormat, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // GPX holds WGS84 latitudes and longitudes only, so any other output is refused before a file
    // is written.
    if (driver == "GPX" &&
        !(c.settings.outputDatum == DatumId::WGS84 && isGeographic(c.outputType))) {
        message(kGpxOutputUnsuitable, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    GisOutput output;
    output.path = *path;
    output.driver = driver;
    output.geographic = isGeographic(c.outputType);
    output.zone = c.settings.zone;
    output.hemisphere = c.settings.hemisphere;
    std::int64_t total = 0;
    for (const GisLayerPlan& layer : gisLayers_) {
        // One unknown count makes the whole total unknown, and it stays so: layers of 10, -1 and 5
        // features give 10, -1, -1. GisDialogHost then shows progress without a total.
        total = total < 0 || layer.features < 0 ? -1 : total + layer.features;
    }

    GisConversionOutcome outcome;
    std::vector<GisFeatureFault> notConverted;
    std::vector<std::string> notes;
    {
        GisDialogHost host(*this, total);
        // The engine gets the path and reads the file again; gisLayers_ serves only the preview
        // and the total.
        outcome = gisFiles_->convert(setup_.inputPath, fallbackCrs(), c.settings, output, host,
                                     context_.services.shifter, context_.services.geoid);
        // Copied out because both accessors return references into the host, which is destroyed at
        // the end of this block.
        notConverted = host.notConverted();
        notes = host.notes();
    }
    // Tested before the status, so a cancelled conversion gets its own message and not a fault's.
    if (outcome.cancelled) {
        message(kConversionCancelled, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    if (!outcome.status) {
        const Fault& fault = outcome.status.fault();
        message(fault.kind == FaultKind::SameFile ? std::string(kSameFileMessage) : fault.message,
                MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    if (outcome.heightsKept > 0) {
        message(gisHeightsKeptMessage(outcome.heightsKept), MessageButtons::Ok,
                MessageIcon::Warning);
    }
    std::string text = *path + " has been created";
    const std::string invalid = featuresNotConvertedSummary(outcome.notConverted, notConverted);
    if (!invalid.empty()) {
        text += "\n\n" + invalid;
    }
    for (const std::string& note : notes) {
        text += "\n\n" + note;
    }
    message(text, MessageButtons::Ok, MessageIcon::Information);
    endDialog(IDOK);
}

// Prefers the name and code of a registered system and builds a descriptive text only when crsOf
// finds none. WGS84 in southern zone 55 would then read "WGS84 UTM zone 55S", another datum
// "East/North (Zone 55)" after its name, and a geographic system has no zone in its text.
std::string gisCrsText(const GisCrs& crs) {
    const std::optional<CrsCode> code =
        crsOf(crs.datum, crs.geographic ? CoordType::DecimalDegrees : CoordType::EastingNorthing,
              crs.zone, crs.hemisphere);
    if (code) {
        return code->name + " (" + crsCodeText(code->code) + ")";
    }
    const std::string zone = std::to_string(crs.zone);
    if (crs.geographic) {
        return std::string(datumName(crs.datum)) + " Lat/Lon";
    }
    if (crs.datum == DatumId::WGS84) {
        return "WGS84 UTM zone " + zone + (crs.hemisphere == Hemisphere::Southern ? "S" : "N");
    }
    return std::string(datumName(crs.datum)) + " East/North (Zone " + zone + ")";
}

// Writes one line for each layer, such as "Layer roads: LineString, 12 features, " and then its
// system. For a layer without one, the assumed system follows "none in the file: ", so the user
// can see what will be used.
std::string gisLayersPreview(const std::vector<GisLayerPlan>& layers) {
    std::string text;
    for (const GisLayerPlan& layer : layers) {
        text += "Layer " + layer.name + ": ";
        if (!layer.hasGeometry) {
            text += "no geometry, " + featureCountText(layer.features) + "\n";
            continue;
        }
        text += layer.geometryType + ", " + featureCountText(layer.features) + ", " +
                (layer.crsFromFile ? layer.crsName : "none in the file: " + gisCrsText(layer.crs)) +
                "\n";
    }
    return text;
}

// The index found in kGisOutputDrivers is used directly as the save dialog's filter, so GeoJSON
// input opens on filter 2. A format that can be read but is not offered for output falls back to
// 0, GeoPackage.
int gisOutputFilterOf(const std::string& path) {
    const std::string driver = gisDriverOfPath(path);
    for (std::size_t i = 0; i < std::size(kGisOutputDrivers); ++i) {
        if (driver == kGisOutputDrivers[i]) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// count is the full number and first only the faults kept. One fault gives "1 feature could not be
// converted and was written as read: layer roads feature 7."; 12 faults with 3 kept say ", among
// them " before the list.
std::string featuresNotConvertedSummary(std::int64_t count,
                                        const std::vector<GisFeatureFault>& first) {
    if (count == 0 || first.empty()) {
        return {};
    }
    std::string text = std::to_string(count) + (count == 1 ? " feature" : " features") +
                       " could not be converted and " + (count == 1 ? "was" : "were") +
                       " written as read" +
                       (static_cast<std::size_t>(count) > first.size() ? ", among them " : ": ");
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i > 0) {
            // Commas separate the entries and " and " goes before the last, so three read "a, b
            // and c" and two "a and b".
            text += i + 1 == first.size() ? " and " : ", ";
        }
        text += "layer " + first[i].layer + " feature " + std::to_string(first[i].fid);
    }
    return text + ".";
}

std::string gisHeightsKeptMessage(std::int64_t features) {
    return std::to_string(features) + (features == 1 ? " feature keeps" : " features keep") +
           " the heights as read: the geoid grid has no value there, or its file is missing.";
}

std::string heightsKeptMessage(std::int64_t lines) {
    return std::to_string(lines) + (lines == 1 ? " height" : " heights") +
           " could not be converted: the geoid grid has no value there. Those lines keep the "
           "height as read.";
}

// The dialog works on its own copy of the context, and doModal's result is dropped: the caller
// does not learn whether a file was written.
void runConvertFileCommand(Platform& platform, const ConvertFileContext& context) {
    CConvertFileDlg dialog(platform, context);
    dialog.doModal();
}

}  // namespace korimba
