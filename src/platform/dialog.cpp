#include "platform/dialog.h"

namespace korimba {

Dialog::Dialog(Platform& platform, DialogTemplate dialogTemplate)
    : platform_(platform), template_(std::move(dialogTemplate)) {}

Dialog::~Dialog() = default;

void Dialog::create() {
    if (view_) {
        return;
    }
    view_ = platform_.createView(*this, template_);
    onInit();
}

int Dialog::doModal() {
    create();
    result_ = view_->runModal();
    return result_;
}

void Dialog::endDialog(int result) {
    result_ = result;
    if (view_) {
        if (template_.modeless) {
            view_->hide();
        } else {
            view_->endModal(result);
        }
    }
}

void Dialog::showModeless() {
    create();
    view_->show();
}

void Dialog::hideModeless() {
    if (view_) {
        view_->hide();
    }
}

void Dialog::onCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked) {
        return;
    }
    if (id == IDOK || id == IDCANCEL) {
        endDialog(id);
    }
}

bool Dialog::onKey(DialogKey key) {
    if (key == DialogKey::Enter) {
        onCommand(IDOK, ControlEvent::Clicked);
        return true;
    }
    if (key == DialogKey::Escape) {
        onCommand(IDCANCEL, ControlEvent::Clicked);
        return true;
    }
    return false;
}

void Dialog::onClose() {
    endDialog(IDCANCEL);
}

int Dialog::message(const std::string& text, MessageButtons buttons, MessageIcon icon,
                    const std::string& caption) {
    return platform_.messageBox(text, caption.empty() ? template_.caption : caption, buttons, icon);
}

bool Dialog::fail(int id, const std::string& text) {
    message(text, MessageButtons::Ok, MessageIcon::Warning);
    view_->setFocus(id);
    return false;
}

bool Dialog::readDouble(int id, double& value) {
    double v = 0.0;
    if (!parseDecimal(view_->text(id), v)) {
        return fail(id, enterNumberMessage());
    }
    value = v;
    return true;
}

bool Dialog::readInt(int id, int& value) {
    int v = 0;
    if (!parseInteger(view_->text(id), v)) {
        return fail(id, enterIntegerMessage());
    }
    value = v;
    return true;
}

bool Dialog::readDoubleInRange(int id, double low, double high, double& value) {
    double v = 0.0;
    if (!readDouble(id, v)) {
        return false;
    }
    if (v < low || v > high) {
        return fail(id, numberRangeMessage(low, high));
    }
    value = v;
    return true;
}

bool Dialog::readIntInRange(int id, int low, int high, int& value) {
    int v = 0;
    if (!readInt(id, v)) {
        return false;
    }
    if (v < low || v > high) {
        return fail(id, integerRangeMessage(low, high));
    }
    value = v;
    return true;
}

std::string enterNumberMessage() {
    return "Enter a number.";
}
std::string enterIntegerMessage() {
    return "Enter an integer.";
}

std::string numberRangeMessage(double low, double high) {
    return "Enter a number between " + formatG15(low) + " and " + formatG15(high) + ".";
}

std::string integerRangeMessage(int low, int high) {
    return "Enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
}

std::vector<FileFilter> parseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        if (bar == std::string::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) {
            break;  // the closing "||"
        }
        out.push_back({parts[i], parts[i + 1]});
    }
    return out;
}

std::string saveExtension(const FileDialogRequest& request, int chosenFilter) {
    const std::vector<FileFilter> filters = parseFileFilter(request.filter);
    if (chosenFilter >= 0 && static_cast<std::size_t>(chosenFilter) < filters.size()) {
        const std::string& patterns = filters[static_cast<std::size_t>(chosenFilter)].patterns;
        const std::string first = patterns.substr(0, patterns.find(';'));
        if (first.size() > 2 && first.compare(0, 2, "*.") == 0 &&
            first.find_first_of("*?", 2) == std::string::npos) {
            return first.substr(2);
        }
    }
    return request.defaultExtension;
}

std::string withExtension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (extension.empty() || nameStart == path.size() ||
        path.find('.', nameStart) != std::string::npos) {
        return path;
    }
    return path + "." + extension;
}

}  // namespace korimba
