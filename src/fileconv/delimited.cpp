#include "fileconv/delimited.h"

#include <cstdint>
#include <cstring>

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

int locateFields(std::string_view line, DelimiterKind kind, const int* wanted, FieldBounds* bounds,
                 int count) {
    for (int k = 0; k < count; ++k) {
        bounds[k] = FieldBounds();
    }
    int field = 0;
    auto found = [&](std::size_t begin, std::size_t end) {
        for (int k = 0; k < count; ++k) {
            if (wanted[k] == field) {
                bounds[k] = {begin, end};
            }
        }
        ++field;
    };
    if (kind == DelimiterKind::Space) {
        forEachRun(line, blankAt, [&](std::size_t begin, std::size_t end) {
            found(begin, end);
            return true;
        });
        return field;
    }
    // Comma and Pipe, by forEachField's rule (each quote turns quoting on or off, a delimiter
    // outside quotes ends a field), eight bytes at a time where the bytes can be read as one
    // word: a line of numbers has a delimiter or a quote in few of them.
    const char delimiter = outputSeparator(kind);
    const char* const text = line.data();
    const std::size_t n = line.size();
    bool inside = false;
    std::size_t start = 0;
    auto at = [&](std::size_t i) {
        if (text[i] == '"') {
            inside = !inside;
        } else if (text[i] == delimiter && !inside) {
            found(start, i);
            start = i + 1;
        }
    };
    std::size_t i = 0;
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    constexpr std::uint64_t kHigh = ~kLow7;
    // The top bit of each byte of x that is zero, and no other bit.
    auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; };
    const std::uint64_t delimiters = kOnes * static_cast<unsigned char>(delimiter);
    const std::uint64_t quotes = kOnes * static_cast<unsigned char>('"');
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + i, 8);
        // The first byte of the line is the word's lowest.
        for (std::uint64_t hits = zeroBytes(word ^ delimiters) | zeroBytes(word ^ quotes);
             hits != 0; hits &= hits - 1) {
            at(i + static_cast<std::size_t>(__builtin_ctzll(hits)) / 8);
        }
    }
#endif
    for (; i < n; ++i) {
        at(i);
    }
    found(start, n);
    return field;
}

}  // namespace korimba
