#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts cut into pieces: runs of text between runs of separators (blank-separated words, pasted
// coordinates), and fields between single separators (comma- or pipe-delimited lines, CSV
// records). The pieces are given as byte offsets into the text, so that a reader of large files
// can look at them without copying; the vector forms copy them out.

namespace korimba {

// Calls f(begin, end) for each run of bytes between separators, in order, never for an empty
// one; f returns false to stop. separatorAt(text, i) gives the length in bytes of a separator
// that starts at offset i, or 0 where none does, so that a separator may be longer than a byte.
template <typename SeparatorAt, typename F>
void forEachRun(std::string_view text, SeparatorAt&& separatorAt, F&& f) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (;;) {
        for (std::size_t s = 0; i < n && (s = separatorAt(text, i)) > 0;) {
            i += s;
        }
        if (i >= n) {
            return;
        }
        const std::size_t start = i;
        while (i < n && separatorAt(text, i) == 0) {
            ++i;
        }
        if (!f(start, i)) {
            return;
        }
    }
}

// The runs between any of the one-byte separators ("  a,, b" at " ," gives "a" and "b").
std::vector<std::string> splitRuns(std::string_view text, std::string_view separators);

// How double quotes guard a separator inside a field. The quotes stay in the field's text.
enum class FieldQuotes {
    None,    // a quote is text like any other
    Toggle,  // every quote turns quoting on or off; a separator while it is on is text
    Csv,     // as in CSV records: a quote opens quoting only as the first byte of a field other
             // than blanks (space, tab), and only once; inside, "" stands for a quote and a lone
             // quote closes it
};

// Calls f(begin, end) for every field between single separators, in order, empty ones too (an
// empty text is one empty field); f returns false to stop. Returns false when the text ends
// inside quotes, true otherwise (and when f stopped).
template <typename F>
bool forEachField(std::string_view text, char separator, FieldQuotes quotes, F&& f) {
    const std::size_t n = text.size();
    bool inside = false;
    bool opened = false;     // Csv: this field's quotes were opened already
    bool blankSoFar = true;  // Csv: nothing but blanks since the field began
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"' && quotes == FieldQuotes::Toggle) {
            inside = !inside;
            continue;
        }
        if (c == '"' && quotes == FieldQuotes::Csv) {
            if (inside) {
                if (i + 1 < n && text[i + 1] == '"') {
                    ++i;
                } else {
                    inside = false;
                }
                continue;
            }
            if (!opened && blankSoFar) {
                inside = true;
                opened = true;
                continue;
            }
        }
        if (c == separator && !inside) {
            if (!f(start, i)) {
                return true;
            }
            start = i + 1;
            opened = false;
            blankSoFar = true;
            continue;
        }
        if (c != ' ' && c != '\t') {
            blankSoFar = false;
        }
    }
    f(start, n);
    return !inside;
}

// The text without a leading double quote, and then without a trailing one: each is removed
// whether or not the other was there.
std::string_view stripQuotes(std::string_view text);

// The fields between single separators, without quoting ("a,,b" at ',' gives "a", "", "b").
std::vector<std::string> splitAt(std::string_view text, char separator);

// The value of one CSV field (as forEachField with FieldQuotes::Csv bounds it): a field whose
// first byte other than blanks is a quote gives what stands between that quote and the one that
// closes it, with "" read as a quote, followed by whatever comes after the closing quote; any
// other field is its text as it stands.
std::string csvFieldValue(std::string_view field);

// The values of a CSV record's comma-separated fields; false when a quoted field is not closed
// by the end of the record (the fields are still filled, the last one running to the end).
bool splitCsvRecord(std::string_view record, std::vector<std::string>& fields);

}  // namespace korimba
