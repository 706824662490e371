#pragma once

#include <string>
#include <utility>
#include <vector>

// Dialogs as data: every control with its id, kind, text, rectangle in dialog units, initial
// state, icon and tooltip.

namespace korimba {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDC_STATIC = -1;

enum class ControlKind {
    Label,
    Edit,
    ReadOnlyEdit,
    MultiLineEdit,
    DropDownList,
    ListBox,
    CheckBox,
    PushButton,
    DefaultButton,
    GroupBox,
    SpinControl,
    Picture,
    Frame,  // a sunken rectangle drawn around other controls, without text
};

// A rectangle in dialog units, or in pixels where a function says so.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Label;
    std::string text;
    Rect rect;
    bool disabled = false;
    bool hidden = false;
    std::string icon;  // resource name of the icon shown instead of the text, or ""
    std::string tooltip;
    std::vector<std::string> items;  // list entries
    // Spin controls: the values their arrows run through.
    int minimum = 0;
    int maximum = 100;
    // The name assistive tools know the control by; empty: derived by accessibleName below.
    std::string accessibleName;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    int width = 0;  // client area, dialog units
    int height = 0;
    bool modeless = false;
    bool minimizeBox = false;
    std::string icon;
    // The point size of the dialog font; its family is the desktop's own.
    int fontPoints = 8;
    std::vector<ControlTemplate> controls;
    // Items of the window's own menu, which a right click on the window opens (its context
    // menu), each a command id and its text.
    std::vector<std::pair<int, std::string>> windowMenu;

    const ControlTemplate* find(int controlId) const {
        for (const ControlTemplate& c : controls) {
            if (c.id == controlId && c.id != IDC_STATIC) {
                return &c;
            }
        }
        return nullptr;
    }
    ControlTemplate* find(int controlId) {
        return const_cast<ControlTemplate*>(std::as_const(*this).find(controlId));
    }
};

// A dialog with its id, caption and client size (dialog units) and no controls yet, every other
// setting as by default. A size that follows the controls is set once they are placed.
DialogTemplate makeDialogTemplate(int id, const std::string& caption, int width, int height);

// A control of a kind with its text and rectangle (dialog units), every other setting as by
// default; and the same appended to a template, returned for any further settings.
ControlTemplate makeControl(int id, ControlKind kind, const std::string& text, Rect rect);
ControlTemplate& addControl(DialogTemplate& t, int id, ControlKind kind, const std::string& text,
                            Rect rect);

// A control's text without its "&" mnemonic marks ("&&" stays as one "&").
std::string withoutMnemonic(const std::string& text);

// The name a screen reader announces for the control at index i of the template: its own
// accessibleName; for an icon button its tooltip (else its text); for buttons, check boxes,
// labels and groups their text; for edits and lists the label to their left on the same row,
// without "&" and a trailing colon, led by the title of the group around them when that label
// appears more than once in the dialog. Empty when there is nothing to name it by.
std::string accessibleName(const DialogTemplate& t, std::size_t i);

// The index of the control that a label's mnemonic moves the focus to: the next control in the
// template that can take the focus; none: t.controls.size().
std::size_t mnemonicTarget(const DialogTemplate& t, std::size_t label);

}  // namespace korimba
