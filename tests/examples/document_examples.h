#pragma once

#include <string>
#include <vector>

// The shell examples of the read-me and the manual pages, as a reader would type them: every
// line that begins with "$ " inside a fenced block of Markdown, or inside a no-fill display
// (.nf to .fi) of a manual page's EXAMPLES section, with the lines it continues onto (after a
// trailing backslash or pipe), and the lines after it up to the next command as the output the
// document shows for it.

namespace korimba::testing {

struct DocumentExample {
    int line = 0;                    // the line of the document on which the command begins
    std::string command;             // as typed, continuation lines joined by line breaks
    std::vector<std::string> shown;  // the output the document shows, line by line
};

// The examples of one fenced block or display, in the order of the document: the examples of one
// group run one after another in one folder, as a reader would type them.
using ExampleGroup = std::vector<DocumentExample>;

std::vector<ExampleGroup> markdownExamples(const std::string& text);
std::vector<ExampleGroup> manPageExamples(const std::string& text);

// The text of a manual page line as man shows it: the escapes \- \e \(dq \(aq \& \\ resolved.
std::string unescapeRoff(const std::string& line);

}  // namespace korimba::testing
