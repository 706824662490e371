#include "fileconv/delimited.h"

namespace korimba {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Calls f(begin, end) for each field of a Comma or Pipe line in order; f returns false to stop.
template <typename F>
void forEachDelimitedField(std::string_view line, char delimiter, F&& f) {
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            inside = !inside;
        } else if (c == delimiter && !inside) {
            if (!f(start, i)) {
                return;
            }
            start = i + 1;
        }
    }
    f(start, line.size());
}

// The same for the blank-separated runs of a Space line.
template <typename F>
void forEachBlankField(std::string_view line, F&& f) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        while (i < n && isBlank(line[i])) {
            ++i;
        }
        if (i == n) {
            return;
        }
        const std::size_t start = i;
        while (i < n && !isBlank(line[i])) {
            ++i;
        }
        if (!f(start, i)) {
            return;
        }
    }
}

template <typename F>
void forEachField(std::string_view line, DelimiterKind kind, F&& f) {
    if (kind == DelimiterKind::Space) {
        forEachBlankField(line, f);
    } else {
        forEachDelimitedField(line, outputSeparator(kind), f);
    }
}

}  // namespace

char outputSeparator(DelimiterKind kind) {
    switch (kind) {
        case DelimiterKind::Comma:
            return ',';
        case DelimiterKind::Pipe:
            return '|';
        case DelimiterKind::Space:
            break;
    }
    return ' ';
}

std::string_view withoutLineEnd(std::string_view line) {
    for (int k = 0; k < 2; ++k) {
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
    }
    return line;
}

std::string_view extractField(std::string_view line, int n, DelimiterKind kind) {
    std::string_view field;
    int k = 0;
    forEachField(line, kind, [&](std::size_t begin, std::size_t end) {
        if (k++ == n) {
            field = line.substr(begin, end - begin);
            return false;
        }
        return true;
    });
    return field;
}

int countFields(std::string_view line, DelimiterKind kind) {
    int count = 0;
    forEachField(line, kind, [&count](std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

void splitFields(std::string_view line, DelimiterKind kind, std::vector<std::string_view>& fields) {
    fields.clear();
    forEachField(line, kind, [&](std::size_t begin, std::size_t end) {
        fields.push_back(line.substr(begin, end - begin));
        return true;
    });
}

std::string_view stripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace korimba
