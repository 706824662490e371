#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

// The platform in memory, for tests: dialogs run without a display, scripts act as the user,
// message boxes and file dialogs take queued answers, and everything shown is recorded.

namespace korimba {

class ScriptedPlatform;

// What one control showed: its text (a list's selected item), check, items and selection,
// enabling, visibility and place in pixels.
struct ControlRecord {
    std::string text;
    bool checked = false;
    std::vector<std::string> items;
    int selection = -1;
    bool enabled = true;
    bool visible = true;
    Rect rect;
    std::string toolTip;
};

// What a dialog showed when it ended, or when it was destroyed without ending.
struct DialogRecord {
    int dialogId = 0;
    bool ended = false;
    int result = IDCANCEL;  // the end result; IDCANCEL when it did not end
    int focus = 0;
    std::map<int, ControlRecord> controls;

    // Throws std::out_of_range for an id the dialog does not have.
    const ControlRecord& control(int id) const;
};

class ScriptedDialogView : public DialogView {
  public:
    // With a platform, the view writes its record there when it ends or is destroyed and tells
    // the platform when it is gone.
    ScriptedDialogView(Dialog& dialog, const DialogTemplate& t,
                       ScriptedPlatform* platform = nullptr);
    ~ScriptedDialogView() override;
    ScriptedDialogView(const ScriptedDialogView&) = delete;
    ScriptedDialogView& operator=(const ScriptedDialogView&) = delete;

    // What the user does. Each returns false (and does nothing) when the control is disabled or
    // hidden, as a user could not reach it.
    bool type(int id, const std::string& text);
    bool click(int id);
    bool choose(int id, int index);
    // Enter on a focused push button presses that button; elsewhere the dialog has the key.
    void key(DialogKey key);
    void closeBox();
    // Picks an item of the window menu by its command id.
    bool windowMenu(int commandId);

    bool ended() const { return ended_; }
    int endResult() const { return result_; }
    const DialogTemplate& dialogTemplate() const { return template_; }
    // What the dialog shows now.
    DialogRecord record() const;

    // DialogView
    void setText(int id, const std::string& text) override;
    std::string text(int id) const override;
    void setChecked(int id, bool checked) override;
    bool checked(int id) const override;
    void setItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> items(int id) const override;
    void setSelection(int id, int index) override;
    int selection(int id) const override;
    void setEnabled(int id, bool enabled) override;
    bool enabled(int id) const override;
    void setVisible(int id, bool visible) override;
    bool visible(int id) const override;
    void setFocus(int id) override { focus_ = id; }
    int focus() const override { return focus_; }
    void moveControl(int id, const Rect& pixels) override;
    Rect controlRect(int id) const override;
    void setClientSize(int width, int height) override { client_ = {0, 0, width, height}; }
    Rect clientRect() const override { return client_; }
    int unitsToPixelsX(int units) const override;
    int unitsToPixelsY(int units) const override;
    void setTopMost(bool topMost) override { topMost_ = topMost; }
    void setToolTip(int id, const std::string& text) override { at(id).toolTip = text; }
    std::string toolTip(int id) const override { return at(id).toolTip; }
    bool topMost() const override { return topMost_; }
    int runModal() override;
    void endModal(int result) override;
    void show() override { shown_ = true; }
    void hide() override { shown_ = false; }
    bool shown() const override { return shown_; }

    // Scripts run by runModal, in order, until one ends the dialog.
    std::deque<std::function<void(ScriptedDialogView&)>> script;

  private:
    friend class ScriptedPlatform;

    // What the control shows now, and its kind.
    struct Control : ControlRecord {
        ControlKind kind = ControlKind::Label;
    };
    Control& at(int id);
    const Control& at(int id) const;
    bool reachable(int id) const;

    Dialog& dialog_;
    ScriptedPlatform* platform_;
    DialogTemplate template_;
    std::map<int, Control> controls_;
    int focus_ = 0;
    Rect client_;
    bool topMost_ = false;
    bool shown_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

struct ShownMessage {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    MessageIcon icon;
};

// One update of a progress window.
struct ProgressUpdate {
    std::string caption;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::string text;
};

class ScriptedPlatform : public Platform {
  public:
    ScriptedPlatform() = default;
    ~ScriptedPlatform() override;
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    // What to do when a dialog with this id opens modally (appended to its view's script).
    void onOpen(int dialogId, std::function<void(ScriptedDialogView&)> action);

    // The view of the last dialog created with this id that still exists, or null: a dialog's
    // view is forgotten when the dialog is destroyed.
    ScriptedDialogView* viewOf(int dialogId) const;

    // What the dialogs with this id showed, one record each time one ended (or was destroyed
    // without ending), oldest first; readable after the dialogs are gone.
    std::vector<DialogRecord> records(int dialogId) const;
    // The newest of them, or null when none has ended or been destroyed yet.
    const DialogRecord* lastRecord(int dialogId) const;

    std::deque<int> messageAnswers;  // taken in order; empty: the first button
    std::vector<ShownMessage> messages;
    std::deque<std::optional<std::string>> fileAnswers;
    // The filter (from 0) the user picks in each save dialog before the answer is taken; none
    // left: the one the dialog opens on. As the Qt platform does, a save answer whose file name
    // has no extension gets that of the filter (see saveExtension).
    std::deque<int> fileFilterChoices;
    std::vector<FileDialogRequest> fileRequests;
    std::optional<std::string> clipboard;
    std::vector<std::string> openedDocuments;
    bool documentsOpen = true;  // false: no program opens a document
    std::string temporaryFolderPath = "/tmp/";
    std::string executable = "/opt/korimba/korimba";
    LocalDate date{2026, 364};
    int waitCursorDepth = 0;
    // Every progress update, oldest first; the user presses Cancel at the update with this
    // number (counting from 1 over all progress windows), and every one after it says so too.
    std::vector<ProgressUpdate> progressUpdates;
    std::optional<std::size_t> cancelProgressAtUpdate;
    int progressWindowsOpen = 0;

    std::unique_ptr<DialogView> createView(Dialog& dialog, const DialogTemplate& t) override;
    int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                   MessageIcon icon) override;
    std::optional<std::string> openFileName(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest& request) override;
    std::optional<std::string> clipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    bool openDocument(const std::string& path) override {
        openedDocuments.push_back(path);
        return documentsOpen;
    }
    std::string temporaryFolder() override { return temporaryFolderPath; }
    void beginWaitCursor() override { ++waitCursorDepth; }
    void endWaitCursor() override { --waitCursorDepth; }
    std::string executablePath() override { return executable; }
    LocalDate today() override { return date; }
    std::unique_ptr<ProgressView> beginProgress(const std::string& caption) override;

  private:
    friend class ScriptedDialogView;
    void viewDestroyed(ScriptedDialogView* view);
    void addRecord(DialogRecord record) { records_.push_back(std::move(record)); }

    std::map<int, std::vector<std::function<void(ScriptedDialogView&)>>> pending_;
    std::vector<ScriptedDialogView*> views_;  // the live views, oldest first
    std::deque<DialogRecord> records_;        // in the order written; never moved once written
};

}  // namespace korimba
