#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/outcome.h"

// The options of a command-line tool as one table, read by getopt_long: from the table come the
// parser's long options, the usage synopsis and the option list of --help, and what the manual
// page's option list and the bash completion are checked against.

namespace korimba::cli {

// What follows an option.
enum class OptionValue {
    None,    // a switch: --verbose
    Text,    // a value the tool checks itself: a number, a name, a list
    File,    // a file name, "-" for standard input or output where the tool says so
    Choice,  // one word of the option's choices
};

// How an option is shown on a usage line beside the one after it in the table.
enum class Pairing {
    Alone,
    Exclusive,  // "[--swap | --no-swap]": either one
    Together,   // "[--height-in M --height-out M]": both or neither
};

struct OptionEntry {
    const char* name;  // the long name without its dashes: "zone" for --zone
    char shortName;    // 'h' for -h; 0 for none
    OptionValue value;
    const char* metavar;  // the value as usage lines name it ("N", "plain|symbols"); "" for none
    const char* choices;  // the words a Choice value takes, apart by blanks; "" for the others
    const char* range;    // what a value may be, told after a value that is refused ("a zone
                          // from 1 to 60"); "" where the refusal itself says it
    int group;            // its heading in OptionTable::groups
    unsigned forms;       // the usage lines it is named on, a bit for each of OptionTable::forms
    unsigned required;    // the usage lines of those on which it is required
    Pairing pairing;      // with the next option of the table
    const char* description;  // one paragraph, as --help and the manual page give it
};

// A line of the usage synopsis: the options named on it, in the order of the table, with the
// words of text after the option named after (or first, when after is empty) and tail at the end.
struct UsageForm {
    const char* after;  // an option's long name, or "" for the start of the line
    const char* text;   // words such as "gridref" or "[conversion options]", or ""
    const char* tail;   // operands after the options, such as "DIGITS", or ""
};

struct OptionTable {
    const char* program;  // "korimba-convert"
    std::vector<OptionEntry> options;
    // The headings of the groups of options, as the manual page's sections name them
    // ("CONVERSION OPTIONS"); --help writes each as "Conversion options:".
    std::vector<const char*> groups;
    std::vector<UsageForm> forms;

    // The option of a long name (without dashes), or nullptr.
    const OptionEntry* find(std::string_view name) const;
};

// "--zone N", "-h, --help", "--swap": the option as the option lists name it.
std::string optionTag(const OptionEntry& option);

// The lines of the usage synopsis, "usage: PROGRAM ..." then "       PROGRAM ...", each wrapped
// within width columns with its continuation aligned after the program's name.
std::string synopsisText(const OptionTable& table, int width = 80);

// The option list of --help: under each group's heading every option's tag, then its
// description wrapped within width columns (counting characters, not bytes).
std::string optionListText(const OptionTable& table, int width = 80);

// Words wrapped within width columns, each line after the first indented by indent blanks (the
// first by firstIndent); a word longer than a line stands alone on its line.
std::string wrapWords(std::string_view text, int firstIndent, int indent, int width);

// An option as it was given.
struct GivenOption {
    const OptionEntry* tableEntry;
    std::string written;  // "--zone", or "-h"
    std::string value;    // for an option with a value
};

struct ParsedArguments {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands;
    // How many of the operands came before "--"; those after it were not read as options.
    std::size_t operandsBeforeEnd = 0;
};

struct ParseRules {
    // Whether "-34.5" or "-.5" is an operand (a number), not a cluster of short options.
    bool negativeNumbersAreOperands = false;
    // What is written before the option in "option --epoch needs a value".
    const char* needsValuePrefix = "option ";
};

// The arguments (without the program's name), read by glibc's getopt_long over the table, its
// own messages silenced so that the refusals are the tool's: options in any order among the
// operands, a value as "--name VALUE" or "--name=VALUE", "--" ending the options, "-" an
// operand. A long name is taken only whole (getopt_long's abbreviations are refused). A refused
// option is a BadOption fault whose subject is the option as written and whose message is one
// line: "unknown option --frobnicate", "option --epoch needs a value", "option --swap takes no
// value".
Outcome<ParsedArguments> parseArguments(const OptionTable& table,
                                        const std::vector<std::string>& args,
                                        const ParseRules& rules = ParseRules{});

}  // namespace korimba::cli
