#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "cli/mapsheets_options.h"
#include "cli/option_table.h"
#include "support/ntv2_writer.h"

// The option tables of korimba-convert and korimba-mapsheets against what is written from them
// and about them: the programs' --help, the manual pages' option lists and the bash completion;
// and getopt_long's reading of arguments and the usage text over a small table of their kinds.

namespace korimba {
namespace {

using cli::OptionEntry;
using cli::OptionTable;
using cli::OptionValue;
using cli::Pairing;
using testing::TempFolder;

// What a shell command writes on standard output.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs of blanks as one blank, none at the ends; the typographer's hyphens, minus signs and
// quotes of a rendered manual page as the keyboard's.
std::string normalised(const std::string& text) {
    std::string plain = text;
    const std::pair<const char*, const char*> typography[] = {
        {"\u2010", "-"}, {"\u2212", "-"}, {"\u2019", "'"}, {"\u2018", "`"}};
    for (const auto& [from, to] : typography) {
        for (std::size_t at; (at = plain.find(from)) != std::string::npos;) {
            plain.replace(at, std::string(from).size(), to);
        }
    }
    std::string out;
    for (const char c : plain) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

struct Tool {
    const OptionTable& table;
    const char* page;        // the manual page, in the source tree
    const char* program;     // the built program
    const char* completion;  // the bash completion, in the source tree
};

const Tool kTools[] = {
    {cli::convertOptionTable(), "packaging/man/korimba-convert.1", KORIMBA_CONVERT_PATH,
     "packaging/completion/korimba-convert"},
    {cli::mapsheetsOptionTable(), "packaging/man/korimba-mapsheets.1", KORIMBA_MAPSHEETS_PATH,
     "packaging/completion/korimba-mapsheets"},
};

std::string sourceFile(const char* path) {
    return std::string(KORIMBA_SOURCE_TREE) + "/" + path;
}

// An entry of a manual page's option list: its tag and the text of its paragraph.
struct PageEntry {
    std::string section;
    std::string tag;
    std::string text;
};

// The option lists of a manual page as groff renders it, each paragraph on one line (a line
// length no paragraph reaches): under each section heading, a tag at the list's indent and its
// text further in, on the same line when the tag is narrower than the indent.
std::vector<PageEntry> pageEntries(const std::string& page, const OptionTable& table) {
    const std::string rendered =
        commandOutput("groff -man -Tutf8 -rLL=4000n -P-cbou '" + page + "' 2>/dev/null");
    std::vector<PageEntry> entries;
    std::string section;
    bool optionSection = false;
    for (const std::string& line : linesOf(rendered)) {
        if (!line.empty() && line[0] != ' ') {
            section = line;
            optionSection = false;
            for (const char* group : table.groups) {
                optionSection = optionSection || section == group;
            }
            continue;
        }
        if (!optionSection || line.empty()) {
            continue;
        }
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == 7 && line[7] == '-') {
            PageEntry entry{section, line.substr(7), ""};
            // A narrow tag shares its line with the start of the text.
            if (entry.tag.size() > 7 && line.size() > 14 && line[13] == ' ' && line[14] != ' ') {
                for (const OptionEntry& option : table.options) {
                    const std::string tag = cli::optionTag(option);
                    if (entry.tag.rfind(tag + " ", 0) == 0 && tag.size() < 7) {
                        entry.text = entry.tag.substr(tag.size());
                        entry.tag = tag;
                    }
                }
            }
            entries.push_back(entry);
        } else if (indent >= 14 && !entries.empty() && entries.back().section == section) {
            entries.back().text += " " + line;
        }
    }
    return entries;
}

// Each option of a table has an entry of its own in its section of the manual page, tagged and
// worded as the table has it, and --help gives it the same way; the pages list no other option.
TEST(OptionTables, ManualPagesAndHelpSayWhatTheTablesSay) {
    if (std::system("command -v groff >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "groff is missing (scripts/install-deps installs groff-base)";
    }
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.page);
        const std::vector<PageEntry> entries = pageEntries(sourceFile(tool.page), tool.table);
        ASSERT_FALSE(entries.empty()) << "no option list read from " << tool.page;
        const std::string help = commandOutput(std::string("'") + tool.program + "' --help");
        std::map<std::string, const OptionEntry*> tags;
        for (const OptionEntry& option : tool.table.options) {
            const std::string tag = cli::optionTag(option);
            tags[tag] = &option;
            const std::string section = tool.table.groups[static_cast<std::size_t>(option.group)];
            int found = 0;
            for (const PageEntry& entry : entries) {
                if (entry.tag != tag) {
                    continue;
                }
                ++found;
                EXPECT_EQ(entry.section, section) << tag << " is documented in another section";
                EXPECT_EQ(normalised(entry.text), normalised(option.description))
                    << tool.page << " words " << tag << " otherwise than the option table";
            }
            EXPECT_EQ(found, 1) << tool.page << " has " << found << " entries tagged " << tag;
            const std::string inHelp =
                "\n  " + tag + "\n" + cli::wrapWords(option.description, 6, 6, 80);
            EXPECT_NE(help.find(inHelp), std::string::npos)
                << tool.program << " --help does not give " << tag << " as the table has it";
        }
        for (const PageEntry& entry : entries) {
            EXPECT_EQ(tags.count(entry.tag), 1u)
                << tool.page << " documents " << entry.tag << ", which the option table lacks";
        }
    }
}

// The words bash completion offers after the command line words (the last the one completed).
std::string completed(const Tool& tool, const std::vector<std::string>& words,
                      const std::string& folder) {
    std::string line;
    std::string array;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
        array += " '" + word + "'";
    }
    // The built programs on the path: a completion that offers options where a value belongs
    // reads them from the program's --help.
    const std::string program = tool.program;
    const std::string script =
        "PATH='" + program.substr(0, program.rfind('/')) + "':$PATH && cd '" + folder +
        "' && source '" + sourceFile(tool.completion) + "' && COMP_WORDS=(" + array +
        ") && COMP_CWORD=" + std::to_string(words.size() - 1) + " && COMP_LINE='" + line +
        "' && COMP_POINT=${#COMP_LINE} && COMPREPLY=() && "
        "\"$(complete -p " +
        tool.table.program + " | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p')\" " + tool.table.program +
        " '' '" + words[words.size() - 2] +
        "' && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | tr '\\n' ' '";
    TempFolder scriptFolder;
    testing::writeText(scriptFolder.file("complete.sh"), script);
    return normalised(commandOutput("bash '" + scriptFolder.file("complete.sh") + "'"));
}

// After each option that takes a value, the completion offers what the table says the value is:
// the choices, file names, or nothing for a value of the tool's own (never the options); and the
// completion names no option that the table lacks.
TEST(OptionTables, BashCompletionOffersEachValueTheTableNames) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "bash is missing";
    }
    TempFolder folder;
    testing::writeText(folder.file("points.csv"), "");
    for (const Tool& tool : kTools) {
        const std::string script = testing::readText(sourceFile(tool.completion));
        const std::regex optionName("--[a-z0-9][a-z0-9-]*");
        for (auto it = std::sregex_iterator(script.begin(), script.end(), optionName);
             it != std::sregex_iterator(); ++it) {
            EXPECT_NE(tool.table.find(it->str().substr(2)), nullptr)
                << tool.completion << " names " << it->str() << ", which the option table lacks";
        }
        for (const OptionEntry& option : tool.table.options) {
            if (option.value == OptionValue::None) {
                continue;
            }
            const std::string name = std::string("--") + option.name;
            const std::string offered =
                completed(tool, {tool.table.program, name, ""}, folder.path());
            if (option.value == OptionValue::Choice) {
                std::vector<std::string> choices;
                std::istringstream words(option.choices);
                for (std::string w; words >> w;) {
                    choices.push_back(w);
                }
                std::sort(choices.begin(), choices.end());
                std::string expected;
                for (const std::string& c : choices) {
                    expected += (expected.empty() ? "" : " ") + c;
                }
                EXPECT_EQ(offered, expected) << tool.completion << " after " << name;
            } else if (option.value == OptionValue::File) {
                EXPECT_NE((" " + offered + " ").find(" points.csv "), std::string::npos)
                    << tool.completion << " offers no file name after " << name << ": " << offered;
            } else {
                EXPECT_EQ(offered, "") << tool.completion << " after " << name;
            }
        }
    }
}

// A table of each kind of option, for the parser and the usage text.
const OptionTable kSample{
    "sample",
    {
        {"zone", 0, OptionValue::Text, "N", "", "a zone from 1 to 60", 0, 1, 0, Pairing::Alone,
         "The zone."},
        {"from", 0, OptionValue::Choice, "DATUM", "A B", "", 0, 1 | 2, 1, Pairing::Alone,
         "The datum."},
        {"swap", 0, OptionValue::None, "", "", "", 1, 1, 0, Pairing::Exclusive, "Swap."},
        {"no-swap", 0, OptionValue::None, "", "", "", 1, 1, 0, Pairing::Alone, "Do not swap."},
        {"height-in", 0, OptionValue::Choice, "H", "e a", "", 1, 2, 0, Pairing::Together, "In."},
        {"height-out", 0, OptionValue::Choice, "H", "e a", "", 1, 2, 0, Pairing::Alone, "Out."},
        {"help", 'h', OptionValue::None, "", "", "", 1, 4, 4, Pairing::Alone,
         "Print the usage and exit; a description long enough to be wrapped over the lines of "
         "the option list, with 33°52′04″S counted as eight characters, not bytes."},
    },
    {"FIRST OPTIONS", "SECOND OPTIONS"},
    {{"", "", ""}, {"from", "run", "FILES"}, {"", "", ""}},
};

std::string parsedText(const Outcome<cli::ParsedArguments>& parsed) {
    if (!parsed) {
        return "fault " + parsed.fault().subject + ": " + parsed.fault().message;
    }
    std::string text;
    for (const cli::GivenOption& option : parsed->options) {
        text += option.written +
                (option.tableEntry->value == OptionValue::None ? "" : "=" + option.value) + " ";
    }
    for (std::size_t i = 0; i < parsed->operands.size(); ++i) {
        text +=
            (i < parsed->operandsBeforeEnd ? "operand " : "after-end ") + parsed->operands[i] + " ";
    }
    return text;
}

// The getopt_long reading: each way of giving an option and a value, the operands, and each
// refusal with the option as written.
TEST(OptionTables, ArgumentsAreReadAsGetoptLongReadsThem) {
    const struct {
        std::vector<std::string> args;
        bool numbers;  // negative numbers are operands
        const char* parsed;
    } cases[] = {
        {{"--zone", "55", "--from=A", "--swap"}, false, "--zone=55 --from=A --swap "},
        {{"--zone", "-3", "--zone="}, false, "--zone=-3 --zone= "},
        {{"--zone=a=b"}, false, "--zone=a=b "},
        {{"run", "-", "--swap", "x"}, false, "--swap operand run operand - operand x "},
        {{"--swap", "--", "--zone", "-h"}, false, "--swap after-end --zone after-end -h "},
        {{"-h", "-hh"}, false, "-h -h -h "},
        {{"at", "-33.8", "-.5", "151"}, true, "operand at operand -33.8 operand -.5 operand 151 "},
        {{"-33.8"}, false, "fault -3: unknown option -3"},
        {{"--zon", "55"}, false, "fault --zon: unknown option --zon"},
        {{"--sw"}, false, "fault --sw: unknown option --sw"},
        {{"--frobnicate=2"}, false, "fault --frobnicate: unknown option --frobnicate"},
        {{"--swap", "--zone"}, false, "fault --zone: option --zone needs a value"},
        {{"--swap=yes"}, false, "fault --swap: option --swap takes no value"},
        {{"-x"}, false, "fault -x: unknown option -x"},
        // A character of several bytes, and a long form without a name, are named whole.
        {{"-\xc3\xb6"}, false, "fault -\xc3\xb6: unknown option -\xc3\xb6"},
        {{"--=x"}, false, "fault --=x: unknown option --=x"},
    };
    for (const auto& c : cases) {
        cli::ParseRules rules;
        rules.negativeNumbersAreOperands = c.numbers;
        EXPECT_EQ(parsedText(cli::parseArguments(kSample, c.args, rules)), c.parsed)
            << ::testing::PrintToString(c.args);
    }
    // A parse left inside a cluster of short options ("-hx" stops at x) leaves nothing behind
    // for the next one.
    EXPECT_EQ(parsedText(cli::parseArguments(kSample, {"-hx", "--swap"})),
              "fault -x: unknown option -x");
    EXPECT_EQ(parsedText(cli::parseArguments(kSample, {"--from", "B"})), "--from=B ");
}

// The synopsis names each option of a line in the order of the table, required or in brackets,
// a pair together, the words after an option and at the end, wrapped after the program's name;
// the option list gives each option under its group's heading, wrapped by characters.
TEST(OptionTables, UsageTextIsMadeFromTheTable) {
    EXPECT_EQ(cli::synopsisText(kSample, 40),
              "usage: sample [--zone N] --from DATUM\n"
              "              [--swap | --no-swap]\n"
              "       sample [--from DATUM] run\n"
              "              [--height-in H --height-out H]\n"
              "              FILES\n"
              "       sample --help\n");
    EXPECT_EQ(cli::optionListText(kSample, 40),
              "First options:\n"
              "  --zone N\n"
              "      The zone.\n"
              "  --from DATUM\n"
              "      The datum.\n"
              "\n"
              "Second options:\n"
              "  --swap\n"
              "      Swap.\n"
              "  --no-swap\n"
              "      Do not swap.\n"
              "  --height-in H\n"
              "      In.\n"
              "  --height-out H\n"
              "      Out.\n"
              "  -h, --help\n"
              "      Print the usage and exit; a\n"
              "      description long enough to be\n"
              "      wrapped over the lines of the\n"
              "      option list, with 33°52′04″S\n"
              "      counted as eight characters, not\n"
              "      bytes.\n");
}

}  // namespace
}  // namespace korimba
