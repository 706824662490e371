#include "fileconv/dialog/convert_file_dlg.h"

#include <memory>
#include <utility>

#include "fileconv/input_guess.h"

namespace korimba {

using namespace convert_file;

namespace {

constexpr int kMaxDecimalPlaces = 15;
// The save dialog opens on "CSV files (*.csv)", the second filter.
constexpr int kCsvFilter = 1;

ControlTemplate label(int id, const std::string& text, Rect rect) {
    return makeControl(id, ControlKind::Label, text, rect);
}

ControlTemplate list(int id, Rect rect) {
    return makeControl(id, ControlKind::DropDownList, "", rect);
}

// The dialog's answers to the engine: message boxes, the wait cursor and the progress window.
class DialogHost : public FileConversionHost {
  public:
    explicit DialogHost(Dialog& dialog) : dialog_(dialog) {}
    ~DialogHost() override { finished(); }

    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) override {
        const int button =
            dialog_.message(invalidCoordinatesMessage(found), MessageButtons::OkCancel,
                            MessageIcon::Warning, kInvalidCoordinatesCaption);
        return button == IDOK ? InvalidLineAnswer::Continue : InvalidLineAnswer::Cancel;
    }
    void tell(const std::string& message) override {
        dialog_.message(message, MessageButtons::Ok, MessageIcon::Warning);
    }
    void started(std::uint64_t inputBytes) override {
        total_ = inputBytes;
        dialog_.platform().beginWaitCursor();
        waiting_ = true;
        progress_ = dialog_.platform().beginProgress(dialog_.dialogTemplate().caption);
    }
    void finished() override {
        progress_.reset();
        if (waiting_) {
            dialog_.platform().endWaitCursor();
            waiting_ = false;
        }
    }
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

}  // namespace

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
    fileType.items.assign(kDelimiterKindTexts.begin(), kDelimiterKindTexts.end());
    ControlTemplate headerLines =
        makeControl(kHeaderLines, ControlKind::SpinControl, "0", {100, 180, 36, 12});
    headerLines.maximum = kMaxHeaderLines;
    ControlTemplate decimalPlaces =
        makeControl(kDecimalPlaces, ControlKind::SpinControl, "0", {271, 214, 42, 12});
    decimalPlaces.maximum = kMaxDecimalPlaces;
    ControlTemplate convertButton =
        makeControl(IDOK, ControlKind::DefaultButton, "Convert...", {209, 334, 50, 14});
    convertButton.disabled = true;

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

CConvertFileDlg::CConvertFileDlg(Platform& platform, ConvertFileContext context)
    : Dialog(platform, convertFileDialogTemplate(context.conversion.inputType)),
      context_(std::move(context)) {}

void CConvertFileDlg::onInit() {
    const FileConversion& c = context_.conversion;
    setup_.initialised = true;
    setup_.decimalPlaces = defaultDecimalPlaces(c.outputType);
    setup_.swapOutputOrder = defaultSwapOutputOrder(c.inputType, c.outputType);
    setup_.heightDecimals = c.settings.eastNorthDecimals;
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

bool CConvertFileDlg::readControls() {
    FileConversionSetup s = setup_;
    if (!readIntInRange(kHeaderLines, 0, kMaxHeaderLines, s.headerLineCount) ||
        !readIntInRange(kDecimalPlaces, 0, kMaxDecimalPlaces, s.decimalPlaces)) {
        return false;
    }
    const int type = selection(kFileType);
    if (type >= 0 && type < static_cast<int>(kDelimiterKindTexts.size())) {
        s.delimiter = static_cast<DelimiterKind>(type);
    }
    s.namesFromHeader = checked(kNamesFromHeader);
    s.swapOutputOrder = checked(kSwapOrder);
    const XYFields xy =
        xyFromLists(context_.conversion.inputType, selection(kFirstField), selection(kSecondField));
    s.xField = FieldChoice::fromList(xy.x, false);
    s.yField = FieldChoice::fromList(xy.y, false);
    s.heightField = FieldChoice::fromList(setup_.heightShown ? selection(kHeightField) : 0, true);
    s.nameField = FieldChoice::fromList(selection(kNameField), true);
    s.descriptionField = FieldChoice::fromList(selection(kDescriptionField), true);
    s.altitudeField = FieldChoice::fromList(selection(kAltitudeField), true);
    setup_ = s;
    return true;
}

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
    // A FIFO would hold the window until its writer came, and could be read only once.
    if (isPipeOrDevice(*path)) {
        message(kInputNotAFile, MessageButtons::Ok, MessageIcon::Warning);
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
    if (preview->headerLineCount) {
        setup_.headerLineCount = *preview->headerLineCount;
    }
    if (setup_.headerLineCount == 1) {
        setup_.namesFromHeader = true;
    }
    setText(kPreview, setup_.preview);
    setText(kHeaderLines, std::to_string(setup_.headerLineCount));
    setSelection(kFileType, static_cast<int>(setup_.delimiter));
    setChecked(kNamesFromHeader, setup_.namesFromHeader);
    refreshFieldLists();
    enable(IDOK, true);
}

void CConvertFileDlg::refreshFieldLists() {
    if (!setup_.initialised || !readControls()) {
        return;
    }
    const FirstDataLine data = setup_.inputPath.empty()
                                   ? FirstDataLine()
                                   : firstDataLine(setup_.inputPath, setup_.headerLineCount,
                                                   setup_.delimiter, context_.conversion.inputType);
    setup_.fieldCount = data.fieldCount;
    const std::vector<std::string> labels =
        fieldLabels(setup_.firstLine, setup_.fieldCount, setup_.delimiter,
                    setup_.headerLineCount > 0 && setup_.namesFromHeader);
    std::vector<std::string> withNone = {kNoField};
    withNone.insert(withNone.end(), labels.begin(), labels.end());
    for (const int id : {kFirstField, kSecondField}) {
        view().setItems(id, labels);
    }
    for (const int id : {kHeightField, kNameField, kDescriptionField, kAltitudeField}) {
        view().setItems(id, withNone);
        setSelection(id, 0);
    }
    const CoordinateListChoice guess = guessCoordinateLists(labels, data.numberFields);
    setSelection(kFirstField, guess.first);
    setSelection(kSecondField, guess.second);
    readControls();
}

void CConvertFileDlg::convert() {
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
        DialogHost host(*this);
        outcome = convertFile(setup_, context_.conversion, *path, host, context_.services);
    }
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

std::string heightsKeptMessage(std::int64_t lines) {
    return std::to_string(lines) + (lines == 1 ? " height" : " heights") +
           " could not be converted: the geoid grid has no value there. Those lines keep the "
           "height as read.";
}

void runConvertFileCommand(Platform& platform, const ConvertFileContext& context) {
    CConvertFileDlg dialog(platform, context);
    dialog.doModal();
}

}  // namespace korimba
