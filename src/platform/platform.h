#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/local_date.h"

// What dialogs need from outside: their on-screen view, message boxes, file dialogs, the
// clipboard, opening a document, the temporary folder, the wait cursor, the executable's path
// and today's date.

namespace korimba {

class Dialog;

enum class ControlEvent { Clicked, TextChanged, SelectionChanged };

// The on-screen (or scripted) form of one dialog. Changes made through it raise no
// notifications; only the user's own edits reach Dialog::onCommand.
class DialogView {
  public:
    virtual ~DialogView() = default;
    virtual void setText(int id, const std::string& text) = 0;
    virtual std::string text(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual bool checked(int id) const = 0;
    virtual void setItems(int id, const std::vector<std::string>& items) = 0;
    virtual std::vector<std::string> items(int id) const = 0;
    virtual void setSelection(int id, int index) = 0;
    virtual int selection(int id) const = 0;  // -1 for none
    virtual void setEnabled(int id, bool enabled) = 0;
    virtual bool enabled(int id) const = 0;
    virtual void setVisible(int id, bool visible) = 0;
    virtual bool visible(int id) const = 0;
    virtual void setFocus(int id) = 0;
    virtual int focus() const = 0;
    // Geometry in pixels; dialog units become pixels by the dialog font.
    virtual void moveControl(int id, const Rect& pixels) = 0;
    virtual Rect controlRect(int id) const = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual Rect clientRect() const = 0;
    virtual int unitsToPixelsX(int units) const = 0;
    virtual int unitsToPixelsY(int units) const = 0;
    virtual void setTopMost(bool topMost) = 0;
    virtual bool topMost() const = 0;
    // The text shown when the pointer rests on the control (and told to assistive tools as its
    // description).
    virtual void setToolTip(int id, const std::string& text) = 0;
    virtual std::string toolTip(int id) const = 0;
    // Modal: runs until endDialog and returns its result. Modeless: show and hide.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool shown() const = 0;
};

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };

struct FileDialogRequest {
    std::string filter;  // "All files (*.*)|*.*|CSV files (*.csv)|*.csv||"
    std::string defaultExtension;
    std::string suggestedName;
    int selectedFilter = 0;       // the filter the dialog opens on, from 0
    bool overwritePrompt = true;  // save dialogs only
};

// The extension a save dialog gives a name typed without one: that of the filter chosen (from
// 0) when its first pattern is "*.ext", else the request's default extension ("All files").
std::string saveExtension(const FileDialogRequest& request, int chosenFilter);
// The path with "." and the extension appended when its file name has no "." and the extension
// is not empty; the path unchanged otherwise.
std::string withExtension(const std::string& path, const std::string& extension);

// The progress window of a long task that runs on the user-interface thread: it appears once the
// task has run about half a second, shows the work done out of the whole with a Cancel button,
// and goes when the object is destroyed.
class ProgressView {
  public:
    virtual ~ProgressView() = default;
    // done out of total (total 0: not known), with a line of text. Lets the windows repaint;
    // false once the user has pressed Cancel.
    virtual bool update(std::uint64_t done, std::uint64_t total, const std::string& text) = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;
    virtual std::unique_ptr<DialogView> createView(Dialog& dialog, const DialogTemplate& t) = 0;
    // Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) = 0;
    virtual std::optional<std::string> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual bool openDocument(const std::string& path) = 0;
    virtual std::string temporaryFolder() = 0;
    virtual void beginWaitCursor() = 0;
    virtual void endWaitCursor() = 0;
    virtual std::string executablePath() = 0;
    virtual LocalDate today() = 0;
    // A progress window for a task the caller runs now; a platform without one shows nothing
    // and never cancels.
    virtual std::unique_ptr<ProgressView> beginProgress(const std::string& caption) {
        (void)caption;
        struct Silent : ProgressView {
            bool update(std::uint64_t, std::uint64_t, const std::string&) override { return true; }
        };
        return std::make_unique<Silent>();
    }
};

// One filter of a file dialog's filter string: "Name (*.x)|*.x|...||" into its pairs.
struct FileFilter {
    std::string name;
    std::string patterns;  // "*.csv" or "*.txt;*.csv"
};
std::vector<FileFilter> parseFileFilter(const std::string& filter);

}  // namespace korimba
