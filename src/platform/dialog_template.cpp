#include "platform/dialog_template.h"

#include <algorithm>

namespace korimba {

namespace {

bool isButtonLike(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefaultButton ||
           k == ControlKind::CheckBox;
}

bool takesFocus(ControlKind k) {
    return k != ControlKind::Label && k != ControlKind::GroupBox && k != ControlKind::Picture &&
           k != ControlKind::Frame;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string labelName(const std::string& text) {
    std::string name = withoutMnemonic(text);
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

// The label that names a field: on its row (the label's middle within the field's height, or
// the field's middle within the label's) and to its left, the nearest one.
const ControlTemplate* labelOf(const DialogTemplate& t, const ControlTemplate& field) {
    const ControlTemplate* best = nullptr;
    const Rect& f = field.rect;
    for (const ControlTemplate& c : t.controls) {
        if (c.kind != ControlKind::Label || c.text.empty())
            continue;
        const Rect& l = c.rect;
        const int labelMiddle = l.y + l.height / 2;
        const int fieldMiddle = f.y + f.height / 2;
        const bool sameRow = (labelMiddle >= f.y && labelMiddle <= f.y + f.height) ||
                             (fieldMiddle >= l.y && fieldMiddle <= l.y + l.height);
        if (!sameRow || l.x >= f.x)
            continue;
        if (best == nullptr || l.x > best->rect.x)
            best = &c;
    }
    return best;
}

}  // namespace

DialogTemplate makeDialogTemplate(int id, const std::string& caption, int width, int height) {
    DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.width = width;
    t.height = height;
    return t;
}

ControlTemplate makeControl(int id, ControlKind kind, const std::string& text, Rect rect) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.rect = rect;
    return c;
}

ControlTemplate& addControl(DialogTemplate& t, int id, ControlKind kind, const std::string& text,
                            Rect rect) {
    t.controls.push_back(makeControl(id, kind, text, rect));
    return t.controls.back();
}

std::string withoutMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string accessibleName(const DialogTemplate& t, std::size_t i) {
    const ControlTemplate& c = t.controls.at(i);
    if (!c.accessibleName.empty())
        return c.accessibleName;
    if (isButtonLike(c.kind)) {
        if (!c.icon.empty() && !c.tooltip.empty())
            return c.tooltip;
        return withoutMnemonic(c.text);
    }
    if (c.kind == ControlKind::Label || c.kind == ControlKind::GroupBox)
        return withoutMnemonic(c.text);
    const ControlTemplate* label = labelOf(t, c);
    if (label == nullptr)
        return c.tooltip;
    const std::string name = labelName(label->text);
    const auto repeats = std::count_if(t.controls.begin(), t.controls.end(), [&](const auto& o) {
        return o.kind == ControlKind::Label && labelName(o.text) == name;
    });
    if (repeats > 1) {
        for (const ControlTemplate& g : t.controls) {
            if (g.kind == ControlKind::GroupBox && inside(c.rect, g.rect))
                return withoutMnemonic(g.text) + " " + name;
        }
    }
    return name;
}

std::size_t mnemonicTarget(const DialogTemplate& t, std::size_t label) {
    for (std::size_t i = label + 1; i < t.controls.size(); ++i) {
        if (takesFocus(t.controls[i].kind))
            return i;
    }
    return t.controls.size();
}

}  // namespace korimba
