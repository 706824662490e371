#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A strict check that a text is a well-formed XML 1.0 document, for the fuzz targets: valid
// UTF-8 of the characters XML allows, one root element, tags that nest and match, quoted
// attribute values, and only the predefined and numeric character references. It takes the
// declaration, comments and CDATA sections; a document type declaration it refuses.

namespace korimba::fuzz {

// Decodes one UTF-8 sequence strictly; returns its length, or 0 when it is not valid.
inline std::size_t utf8Sequence(const std::string& s, std::size_t i, std::uint32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

inline bool xmlCharacter(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

class XmlChecker {
  public:
    explicit XmlChecker(const std::string& text) : s_(text) {}

    bool wellFormed() {
        if (!characters()) {
            return false;
        }
        if (s_.compare(0, 5, "<?xml") == 0 && !skipPast("?>")) {
            return false;
        }
        bool rootSeen = false;
        std::vector<std::string> open;
        while (at_ < s_.size()) {
            if (s_[at_] != '<') {
                const std::size_t end = s_.find('<', at_);
                const std::string text =
                    s_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
                if (!textOk(text) || (open.empty() && !blank(text))) {
                    return false;
                }
                at_ = end == std::string::npos ? s_.size() : end;
                continue;
            }
            if (s_.compare(at_, 4, "<!--") == 0) {
                if (!skipPast("-->")) {
                    return false;
                }
            } else if (s_.compare(at_, 9, "<![CDATA[") == 0) {
                if (open.empty() || !skipPast("]]>")) {
                    return false;
                }
            } else if (s_.compare(at_, 2, "<?") == 0) {
                if (!skipPast("?>")) {
                    return false;
                }
            } else if (s_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                const std::string name = readName();
                skipBlanks();
                if (name.empty() || open.empty() || open.back() != name || !take('>')) {
                    return false;
                }
                open.pop_back();
            } else {
                ++at_;
                const std::string name = readName();
                if (name.empty() || (open.empty() && rootSeen)) {
                    return false;
                }
                std::vector<std::string> attributes;
                for (;;) {
                    const bool blankBefore = skipBlanks();
                    if (take('>')) {
                        open.push_back(name);
                        break;
                    }
                    if (s_.compare(at_, 2, "/>") == 0) {
                        at_ += 2;
                        break;
                    }
                    const std::string attribute = readName();
                    if (attribute.empty() || !blankBefore) {
                        return false;
                    }
                    for (const std::string& a : attributes) {
                        if (a == attribute) {
                            return false;
                        }
                    }
                    attributes.push_back(attribute);
                    skipBlanks();
                    if (!take('=')) {
                        return false;
                    }
                    skipBlanks();
                    if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) {
                        return false;
                    }
                    const char quote = s_[at_++];
                    const std::size_t end = s_.find(quote, at_);
                    if (end == std::string::npos) {
                        return false;
                    }
                    const std::string value = s_.substr(at_, end - at_);
                    if (value.find('<') != std::string::npos || !textOk(value)) {
                        return false;
                    }
                    at_ = end + 1;
                }
                rootSeen = true;
            }
        }
        return rootSeen && open.empty();
    }

  private:
    bool characters() const {
        for (std::size_t i = 0; i < s_.size();) {
            std::uint32_t cp = 0;
            const std::size_t n = utf8Sequence(s_, i, cp);
            if (n == 0 || !xmlCharacter(cp)) {
                return false;
            }
            i += n;
        }
        return true;
    }
    static bool blank(const std::string& t) {
        return t.find_first_not_of(" \t\r\n") == std::string::npos;
    }
    // Character data: every "&" starts a known reference, and "]]>" does not occur.
    static bool textOk(const std::string& t) {
        if (t.find("]]>") != std::string::npos) {
            return false;
        }
        for (std::size_t i = t.find('&'); i != std::string::npos; i = t.find('&', i + 1)) {
            const std::size_t end = t.find(';', i);
            if (end == std::string::npos) {
                return false;
            }
            const std::string ref = t.substr(i + 1, end - i - 1);
            if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") {
                continue;
            }
            if (ref.size() < 2 || ref[0] != '#') {
                return false;
            }
            const bool hex = ref[1] == 'x';
            const std::string digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                    std::string::npos) {
                return false;
            }
            if (!xmlCharacter(
                    static_cast<std::uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)))) {
                return false;
            }
        }
        return true;
    }
    static bool nameStart(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    static bool nameChar(char c) {
        return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }
    std::string readName() {
        const std::size_t begin = at_;
        if (at_ < s_.size() && nameStart(s_[at_])) {
            ++at_;
            while (at_ < s_.size() && nameChar(s_[at_])) {
                ++at_;
            }
        }
        return s_.substr(begin, at_ - begin);
    }
    bool skipBlanks() {
        const std::size_t begin = at_;
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) {
            ++at_;
        }
        return at_ > begin;
    }
    bool take(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool skipPast(const char* end) {
        const std::size_t found = s_.find(end, at_ + 1);
        if (found == std::string::npos) {
            return false;
        }
        at_ = found + std::string(end).size();
        return true;
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

inline bool wellFormedXml(const std::string& text) {
    return XmlChecker(text).wellFormed();
}

}  // namespace korimba::fuzz
