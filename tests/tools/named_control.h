#pragma once

#include <string>

#include "platform/dialog_template.h"
#include "platform/scripted/scripted_platform.h"

namespace korimba::testing {

// The control that an assistive tool finds by the given accessible name, as a screen reader user
// would reach it: the id of the one field, list or button of that name (labels and group frames
// are not controls one acts on); -1 when no control, or more than one, has the name.
inline int namedControl(const DialogTemplate& t, const std::string& name) {
    int found = -1;
    int count = 0;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const ControlKind kind = t.controls[i].kind;
        if (kind != ControlKind::Label && kind != ControlKind::GroupBox &&
            accessibleName(t, i) == name) {
            found = t.controls[i].id;
            ++count;
        }
    }
    return count == 1 ? found : -1;
}

inline int namedControl(const ScriptedDialogView& view, const std::string& name) {
    return namedControl(view.dialogTemplate(), name);
}

}  // namespace korimba::testing
