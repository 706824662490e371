/*
 * Pulls the shell examples out of a document's text, from fenced blocks in Markdown or from
 * .nf/.fi blocks under EXAMPLES headings in a man page. Both readers split the text into lines,
 * find the bounds of each block and pass them to one shared parser, which makes a group of
 * commands with the output shown under each. Man page lines have their roff escapes undone first.
 * Blocks without a command give no group.
 */
#include "document_examples.h"

#include <sstream>

namespace korimba::testing {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Blanks and tabs after the final backslash or pipe are ignored; a blank line never continues.
bool continues(const std::string& line) {
    const std::size_t end = line.find_last_not_of(" \t");
    return end != std::string::npos && (line[end] == '\\' || line[end] == '|');
}

// The examples of the lines [first, last) of a block; numbers count lines from 1.
ExampleGroup examplesOf(const std::vector<std::string>& lines, std::size_t first,
                        std::size_t last) {
    // Lines ahead of the first command are dropped, as there is no example yet to hold them.
    ExampleGroup group;
    for (std::size_t i = first; i < last; ++i) {
        const std::string& line = lines[i];
        if (line.rfind("$ ", 0) == 0) {
            DocumentExample example;
            example.line = static_cast<int>(i + 1);
            example.command = line.substr(2);
            // The inner loop moves i itself, so a continuation line is not read again as output,
            // even if it starts with "$ ". The bound keeps the closing delimiter out of the
            // command.
            while (continues(lines[i]) && i + 1 < last) {
                example.command += "\n" + lines[++i];
            }
            group.push_back(example);
        } else if (!group.empty()) {
            group.back().shown.push_back(line);
        }
    }
    return group;
}

}  // namespace

std::vector<ExampleGroup> markdownExamples(const std::string& text) {
    const std::vector<std::string> lines = splitLines(text);
    std::vector<ExampleGroup> groups;
    std::size_t open = 0;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An opening fence may carry a language word, but an indented fence is not seen. A block
        // left unclosed yields nothing.
        if (lines[i].rfind("```", 0) != 0) {
            continue;
        }
        if (inside) {
            ExampleGroup group = examplesOf(lines, open + 1, i);
            if (!group.empty()) {
                groups.push_back(group);
            }
        }
        open = i;
        inside = !inside;
    }
    return groups;
}

std::vector<ExampleGroup> manPageExamples(const std::string& text) {
    std::vector<std::string> lines = splitLines(text);
    std::vector<ExampleGroup> groups;
    bool inExamples = false;
    std::size_t open = 0;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind(".SH", 0) == 0) {
            inExamples = line.find("EXAMPLES") != std::string::npos;
        } else if (inExamples && line == ".nf") {
            open = i;
            inside = true;
        } else if (inside && line == ".fi") {
            // Unescaping must come before parsing: a continued command ends in \e here, which only
            // then becomes the backslash that continues() looks for. Replacing line for line keeps
            // the numbers true to the source.
            for (std::size_t j = open + 1; j < i; ++j) {
                lines[j] = unescapeRoff(lines[j]);
            }
            ExampleGroup group = examplesOf(lines, open + 1, i);
            if (!group.empty()) {
                groups.push_back(group);
            }
            inside = false;
        }
    }
    return groups;
}

std::string unescapeRoff(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash that ends the line has nothing to escape and stays.
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const char next = line[++i];
        if (next == '-') {
            out += '-';
        } else if (next == 'e' || next == '\\') {
            out += '\\';
        } else if (next == '&') {
            // A zero-width break: nothing.
        } else if (next == '(' && line.compare(i + 1, 2, "dq") == 0) {
            out += '"';
            // i stands on the parenthesis, so two more steps reach the name's last letter and the
            // loop's increment passes it.
            i += 2;
        } else if (next == '(' && line.compare(i + 1, 2, "aq") == 0) {
            out += '\'';
            i += 2;
        } else {
            // Other escapes stay as written: \fB comes out as \fB.
            out += '\\';
            out += next;
        }
    }
    return out;
}

}  // namespace korimba::testing
