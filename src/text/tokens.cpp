#include "text/tokens.h"

namespace korimba {

std::vector<std::string> splitRuns(std::string_view text, std::string_view separators) {
    std::vector<std::string> out;
    forEachRun(
        text,
        [separators](std::string_view t, std::size_t i) -> std::size_t {
            return separators.find(t[i]) != std::string_view::npos ? 1 : 0;
        },
        [&](std::size_t begin, std::size_t end) {
            out.emplace_back(text.substr(begin, end - begin));
            return true;
        });
    return out;
}

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> out;
    forEachField(text, separator, FieldQuotes::None, [&](std::size_t begin, std::size_t end) {
        out.emplace_back(text.substr(begin, end - begin));
        return true;
    });
    return out;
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

std::string csvFieldValue(std::string_view field) {
    const std::size_t open = field.find_first_not_of(" \t");
    if (open == std::string_view::npos || field[open] != '"') {
        return std::string(field);
    }
    std::string value;
    std::size_t i = open + 1;
    for (; i < field.size(); ++i) {
        if (field[i] == '"') {
            if (i + 1 < field.size() && field[i + 1] == '"') {
                value += '"';
                ++i;
                continue;
            }
            break;  // the closing quote
        }
        value += field[i];
    }
    if (i < field.size()) {
        value.append(field.substr(i + 1));
    }
    return value;
}

bool splitCsvRecord(std::string_view record, std::vector<std::string>& fields) {
    fields.clear();
    return forEachField(record, ',', FieldQuotes::Csv, [&](std::size_t begin, std::size_t end) {
        fields.push_back(csvFieldValue(record.substr(begin, end - begin)));
        return true;
    });
}

}  // namespace korimba
