/*
 * Runs dialogs, message boxes, file dialogs and progress windows in memory, with queued actions
 * and answers in place of a user. createView hands the actions queued for a dialog id to the new
 * view, and runModal works through them. The user methods an action calls change the control state
 * first and then notify the Dialog, which reads and changes the view through its setters and
 * getters. endModal, or the destructor of a view that has not ended, leaves a record with the
 * platform. Platform and view point at each other, so whichever goes first clears the link.
 */
#include "platform/scripted/scripted_platform.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace korimba {

namespace {
// The dialog font's base units in the scripted views: an average character 6 pixels wide and 13
// high, about what an 8-point desktop font gives at 96 dpi.
constexpr int kBaseWidth = 6;
constexpr int kBaseHeight = 13;

// Rounds to the nearest integer, halves away from zero, for a positive c: 7 units across give 7 *
// 6 = 42, then (42 + 2) / 4 = 11, and -7 gives -11. The product is formed in long long so that it
// cannot overflow int.
int mulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}
}  // namespace

const ControlRecord& DialogRecord::control(int id) const {
    const auto it = controls.find(id);
    if (it == controls.end()) {
        throw std::out_of_range("dialog " + std::to_string(dialogId) + " has no control " +
                                std::to_string(id));
    }
    return it->second;
}

ScriptedDialogView::ScriptedDialogView(Dialog& dialog, const DialogTemplate& t,
                                       ScriptedPlatform* platform)
    : dialog_(dialog), platform_(platform), template_(t) {
    for (const ControlTemplate& c : t.controls) {
        // Controls with this id get no entry in the map, so addressing one later throws from at().
        if (c.id == IDC_STATIC) {
            continue;
        }
        Control control;
        control.kind = c.kind;
        control.text = c.text;
        control.items = c.items;
        control.enabled = !c.disabled;
        control.visible = !c.hidden;
        control.toolTip = c.tooltip;
        control.rect = {unitsToPixelsX(c.rect.x), unitsToPixelsY(c.rect.y),
                        unitsToPixelsX(c.rect.width), unitsToPixelsY(c.rect.height)};
        controls_[c.id] = control;
    }
    client_ = {0, 0, unitsToPixelsX(t.width), unitsToPixelsY(t.height)};
}

// A view that ended already wrote its record in endModal, so only one that did not writes it here.
// The record must be taken before the members go, and the platform must drop its raw pointer to
// this view.
ScriptedDialogView::~ScriptedDialogView() {
    if (platform_) {
        if (!ended_) {
            platform_->addRecord(record());
        }
        platform_->viewDestroyed(this);
    }
}

DialogRecord ScriptedDialogView::record() const {
    DialogRecord r;
    r.dialogId = template_.id;
    r.ended = ended_;
    r.result = ended_ ? result_ : IDCANCEL;
    r.focus = focus_;
    for (const auto& [id, c] : controls_) {
        // The assignment keeps only the ControlRecord part of the control; its kind is left out.
        r.controls[id] = c;
        r.controls[id].text = text(id);  // a list's selected item
    }
    return r;
}

// An unknown id throws instead of being ignored, so a script or dialog that names a wrong control
// stops at once.
ScriptedDialogView::Control& ScriptedDialogView::at(int id) {
    auto it = controls_.find(id);
    if (it == controls_.end()) {
        throw std::out_of_range("dialog " + std::to_string(template_.id) + " has no control " +
                                std::to_string(id));
    }
    return it->second;
}

const ScriptedDialogView::Control& ScriptedDialogView::at(int id) const {
    // The cast only shares the lookup: the other overload changes nothing, and the result is const
    // again here.
    return const_cast<ScriptedDialogView*>(this)->at(id);
}

// False means disabled or hidden; an id the dialog lacks throws from at().
bool ScriptedDialogView::reachable(int id) const {
    const Control& c = at(id);
    return c.enabled && c.visible;
}

bool ScriptedDialogView::type(int id, const std::string& text) {
    if (!reachable(id) || at(id).kind == ControlKind::ReadOnlyEdit) {
        return false;
    }
    // Text and focus are set before the dialog is told, so its handler already sees the new state.
    // The whole text arrives as a single change, not one per character.
    at(id).text = text;
    focus_ = id;
    dialog_.onCommand(id, ControlEvent::TextChanged);
    return true;
}

bool ScriptedDialogView::click(int id) {
    if (!reachable(id)) {
        return false;
    }
    // The check is flipped before the command, so the handler reads the new value. Focus stays
    // where it was.
    if (at(id).kind == ControlKind::CheckBox) {
        at(id).checked = !at(id).checked;
    }
    dialog_.onCommand(id, ControlEvent::Clicked);
    return true;
}

// An index outside the items, -1 included, is refused without a notification. Choosing the item
// already selected still notifies the dialog.
bool ScriptedDialogView::choose(int id, int index) {
    if (!reachable(id) || index < 0 || index >= static_cast<int>(at(id).items.size())) {
        return false;
    }
    at(id).selection = index;
    dialog_.onCommand(id, ControlEvent::SelectionChanged);
    return true;
}

void ScriptedDialogView::key(DialogKey k) {
    // The count test comes first because focus_ may name no control, as with its initial 0, and
    // at() would throw. A focused button that is disabled or hidden does not take the key, which
    // then goes to the dialog.
    if (k == DialogKey::Enter && controls_.count(focus_) != 0 &&
        (at(focus_).kind == ControlKind::PushButton ||
         at(focus_).kind == ControlKind::DefaultButton) &&
        reachable(focus_)) {
        dialog_.onCommand(focus_, ControlEvent::Clicked);
        return;
    }
    // Escape closes the dialog only when onKey leaves it unhandled.
    if (!dialog_.onKey(k) && k == DialogKey::Escape) {
        dialog_.onClose();
    }
}

void ScriptedDialogView::closeBox() {
    dialog_.onClose();
}

// Only commands listed in the template's window menu reach the dialog; for others it returns
// false.
bool ScriptedDialogView::windowMenu(int commandId) {
    for (const auto& item : template_.windowMenu) {
        if (item.first == commandId) {
            dialog_.onCommand(commandId, ControlEvent::Clicked);
            return true;
        }
    }
    return false;
}

void ScriptedDialogView::setText(int id, const std::string& text) {
    Control& c = at(id);
    c.text = text;
    // For a list, the text also picks the item equal to it: with items A, B and C, setting B makes
    // the selection 1. Unlike type and choose, the setters send no command to the dialog.
    if (c.kind == ControlKind::DropDownList || c.kind == ControlKind::ListBox) {
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            if (c.items[i] == text) {
                c.selection = static_cast<int>(i);
            }
        }
    }
}

// For a list with a valid selection the selected item wins over the stored text, which serves only
// while nothing is selected.
std::string ScriptedDialogView::text(int id) const {
    const Control& c = at(id);
    if ((c.kind == ControlKind::DropDownList || c.kind == ControlKind::ListBox) &&
        c.selection >= 0 && c.selection < static_cast<int>(c.items.size())) {
        return c.items[c.selection];
    }
    return c.text;
}

void ScriptedDialogView::setChecked(int id, bool checked) {
    at(id).checked = checked;
}
bool ScriptedDialogView::checked(int id) const {
    return at(id).checked;
}
void ScriptedDialogView::setItems(int id, const std::vector<std::string>& items) {
    at(id).items = items;
    // An old index could point at a different item or past the end of the new list.
    at(id).selection = -1;
}
std::vector<std::string> ScriptedDialogView::items(int id) const {
    return at(id).items;
}
void ScriptedDialogView::setSelection(int id, int index) {
    Control& c = at(id);
    c.selection = (index >= 0 && index < static_cast<int>(c.items.size())) ? index : -1;
}
int ScriptedDialogView::selection(int id) const {
    return at(id).selection;
}
void ScriptedDialogView::setEnabled(int id, bool enabled) {
    at(id).enabled = enabled;
}
bool ScriptedDialogView::enabled(int id) const {
    return at(id).enabled;
}
void ScriptedDialogView::setVisible(int id, bool visible) {
    at(id).visible = visible;
}
bool ScriptedDialogView::visible(int id) const {
    return at(id).visible;
}
void ScriptedDialogView::moveControl(int id, const Rect& pixels) {
    at(id).rect = pixels;
}
Rect ScriptedDialogView::controlRect(int id) const {
    return at(id).rect;
}
int ScriptedDialogView::unitsToPixelsX(int units) const {
    return mulDiv(units, kBaseWidth, 4);
}
int ScriptedDialogView::unitsToPixelsY(int units) const {
    return mulDiv(units, kBaseHeight, 8);
}

// When the script runs out before the dialog ends, the result is IDCANCEL but ended_ stays false,
// so the destructor writes the record.
int ScriptedDialogView::runModal() {
    shown_ = true;
    while (!ended_ && !script.empty()) {
        // The action is taken off the queue before it runs, so it may append to the script or run
        // the view again without meeting itself.
        auto action = std::move(script.front());
        script.pop_front();
        action(*this);
    }
    shown_ = false;
    return ended_ ? result_ : IDCANCEL;
}

void ScriptedDialogView::endModal(int result) {
    // These must be set before record() is called, since it copies them. The record fixes the
    // state at the end, whatever happens to the view afterwards.
    ended_ = true;
    result_ = result;
    shown_ = false;
    if (platform_) {
        platform_->addRecord(record());
    }
}

ScriptedPlatform::~ScriptedPlatform() {
    // Views that outlive the platform must not report to it.
    for (ScriptedDialogView* view : views_) {
        view->platform_ = nullptr;
    }
}

// Actions for one id add up in order and wait until the next createView for that id takes them
// all.
void ScriptedPlatform::onOpen(int dialogId, std::function<void(ScriptedDialogView&)> action) {
    pending_[dialogId].push_back(std::move(action));
}

ScriptedDialogView* ScriptedPlatform::viewOf(int dialogId) const {
    // Searching from the back finds the newest of several live views with the same id.
    const auto it = std::find_if(views_.rbegin(), views_.rend(), [dialogId](const auto* view) {
        return view->dialogTemplate().id == dialogId;
    });
    return it == views_.rend() ? nullptr : *it;
}

void ScriptedPlatform::viewDestroyed(ScriptedDialogView* view) {
    // Without this, viewOf could return a dangling pointer and the platform's destructor would
    // write through it.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

std::vector<DialogRecord> ScriptedPlatform::records(int dialogId) const {
    std::vector<DialogRecord> out;
    for (const DialogRecord& r : records_) {
        if (r.dialogId == dialogId) {
            out.push_back(r);
        }
    }
    return out;
}

// The pointer stays valid while the platform lives, because records are only appended and a deque
// keeps its elements in place on push_back.
const DialogRecord* ScriptedPlatform::lastRecord(int dialogId) const {
    const auto it = std::find_if(records_.rbegin(), records_.rend(),
                                 [dialogId](const auto& r) { return r.dialogId == dialogId; });
    return it == records_.rend() ? nullptr : &*it;
}

std::unique_ptr<DialogView> ScriptedPlatform::createView(Dialog& dialog, const DialogTemplate& t) {
    auto view = std::make_unique<ScriptedDialogView>(dialog, t, this);
    auto pending = pending_.find(t.id);
    if (pending != pending_.end()) {
        // The actions move to this one view and the entry is erased, so a second dialog with the
        // same id starts with an empty script unless onOpen is called again.
        for (auto& action : pending->second) {
            view->script.push_back(std::move(action));
        }
        pending_.erase(pending);
    }
    // The platform keeps a plain pointer while the caller owns the view; the view's destructor
    // takes it out again.
    views_.push_back(view.get());
    return view;
}

int ScriptedPlatform::messageBox(const std::string& text, const std::string& caption,
                                 MessageButtons buttons, MessageIcon icon) {
    messages.push_back({text, caption, buttons, icon});
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        // A queued answer is returned as it stands, without a check that the box has such a
        // button.
        return answer;
    }
    return buttons == MessageButtons::YesNo ? IDYES : IDOK;
}

std::optional<std::string> ScriptedPlatform::openFileName(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    // An empty queue counts as a cancelled dialog, just like a queued nullopt. The request is
    // recorded either way.
    if (fileAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

namespace {
// Counts itself as open from construction to destruction. It holds the platform by reference, so
// the platform must outlive it.
class ScriptedProgressView : public ProgressView {
  public:
    ScriptedProgressView(ScriptedPlatform& platform, std::string caption)
        : platform_(platform), caption_(std::move(caption)) {
        ++platform_.progressWindowsOpen;
    }
    ~ScriptedProgressView() override { --platform_.progressWindowsOpen; }
    bool update(std::uint64_t done, std::uint64_t total, const std::string& text) override {
        platform_.progressUpdates.push_back({caption_, done, total, text});
        const auto& cancelAt = platform_.cancelProgressAtUpdate;
        // The size already includes this update: with cancelProgressAtUpdate at 3, updates 1 and 2
        // return true, and the third and later ones return false, in whichever window they occur.
        return !cancelAt || platform_.progressUpdates.size() < *cancelAt;
    }

  private:
    ScriptedPlatform& platform_;
    std::string caption_;
};
}  // namespace

std::unique_ptr<ProgressView> ScriptedPlatform::beginProgress(const std::string& caption) {
    return std::make_unique<ScriptedProgressView>(*this, caption);
}

std::optional<std::string> ScriptedPlatform::saveFileName(const FileDialogRequest& request) {
    int filter = request.selectedFilter;
    // The filter choice is used up even when the dialog is then cancelled, so the queue needs one
    // entry per save dialog to stay in step.
    if (!fileFilterChoices.empty()) {
        filter = fileFilterChoices.front();
        fileFilterChoices.pop_front();
    }
    // The name comes from the same answer queue as for opening, and the recorded request keeps its
    // original selectedFilter, not the choice made above.
    const std::optional<std::string> answer = openFileName(request);
    if (!answer) {
        return answer;
    }
    return withExtension(*answer, saveExtension(request, filter));
}

}  // namespace korimba
