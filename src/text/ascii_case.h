#pragma once

#include <string>
#include <string_view>

// Case folding of the ASCII letters alone, whatever the locale: every other byte, UTF-8 and
// Windows-1252 letters among them, is left as it is, so that names, file extensions and the
// eight-byte fields of grid files compare the same on every system.

namespace korimba {

constexpr bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII letters upper-cased, or lower-cased.
std::string asciiUppercase(std::string_view text);
std::string asciiLowercase(std::string_view text);

// Whether the two texts are the same but for the case of their ASCII letters.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// Whether the text begins with the prefix but for the case of their ASCII letters.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

}  // namespace korimba
