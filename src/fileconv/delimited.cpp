#include "fileconv/delimited.h"

namespace korimba {

namespace {

// The blanks between the fields of a Space line.
std::size_t blankAt(std::string_view line, std::size_t i) {
    return line[i] == ' ' || line[i] == '\t' ? 1 : 0;
}

// Calls f(begin, end) for each field of the line in order; f returns false to stop. A Comma or
// Pipe line has a field between every two delimiters outside double quotes; a Space line, one
// for each blank-separated run.
template <typename F>
void forEachLineField(std::string_view line, DelimiterKind kind, F&& f) {
    if (kind == DelimiterKind::Space) {
        forEachRun(line, blankAt, f);
    } else {
        forEachField(line, outputSeparator(kind), FieldQuotes::Toggle, f);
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
    forEachLineField(line, kind, [&](std::size_t begin, std::size_t end) {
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
    forEachLineField(line, kind, [&count](std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

void splitFields(std::string_view line, DelimiterKind kind, std::vector<std::string_view>& fields) {
    fields.clear();
    forEachLineField(line, kind, [&](std::size_t begin, std::size_t end) {
        fields.push_back(line.substr(begin, end - begin));
        return true;
    });
}

}  // namespace korimba
