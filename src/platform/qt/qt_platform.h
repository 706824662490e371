#pragma once

#include "platform/platform.h"

// The platform on Qt 6 Widgets: one generic view builds the widgets of any dialog template, with
// dialog units converted to pixels from the dialog font.

namespace korimba {

class QtPlatform : public Platform {
  public:
    QtPlatform();
    // The dialog font relative to the templates' point size: 1.5 draws every dialog as a screen
    // of 144 dots per inch shows it, for users who need larger text and for layout checks.
    void setFontScale(double scale) { fontScale_ = scale; }
    std::unique_ptr<DialogView> createView(Dialog& dialog, const DialogTemplate& t) override;
    int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                   MessageIcon icon) override;
    std::optional<std::string> openFileName(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> clipboardText() override;
    void setClipboardText(const std::string& text) override;
    bool openDocument(const std::string& path) override;
    std::string temporaryFolder() override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    std::string executablePath() override;
    LocalDate today() override;
    // A QProgressDialog, application modal, shown once the task has run half a second.
    std::unique_ptr<ProgressView> beginProgress(const std::string& caption) override;

  private:
    double fontScale_ = 1.0;
};

// The Qt form of a file dialog's filter string ("Name (*.x)|*.x|...||"): "Name (*.x);;...".
std::string qtFilterString(const std::string& filter);

// The resource of the drawing a template's icon number stands for ("143": ":/icons/globe.svg");
// "" for a number that names no drawing.
std::string iconResource(const std::string& iconNumber);

}  // namespace korimba
