#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "document_examples.h"
#include "support/ntv2_writer.h"

// Every shell example of the read-me and the manual pages that runs Korimba's programs, run as a
// reader would type it, in the decimal-comma locale, with the programs of this build on PATH: it
// must succeed, say nothing on standard error, and print exactly the output the document shows.

namespace korimba {
namespace {

using testing::DocumentExample;
using testing::ExampleGroup;
using testing::TempFolder;

using testing::readText;

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The sanitizers' options of a sanitizer build, kept for the programs the examples run.
std::string sanitizerOptions() {
    std::string options;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            options += std::string(" ") + name + "=" + quoted(value);
        }
    }
    return options;
}

bool mentionsKorimba(const ExampleGroup& group) {
    for (const DocumentExample& e : group) {
        if (e.command.find("korimba-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A program from outside Korimba that an example needs, when this machine lacks it.
std::string missingTool(const std::string& command) {
    for (const char* tool : {"cct"}) {
        if (command.find(std::string(tool) + " ") == std::string::npos) {
            continue;
        }
        const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
        if (std::system(probe.c_str()) != 0) {
            return tool;
        }
    }
    return "";
}

// The folder a document's examples run in, as a reader's current folder: "build" names this
// build (so that build/bin/korimba-convert is its program), the user's settings and data folders
// lie inside it, and the data folder holds a small AGD66_Australia.gsb over south-eastern
// Australia for the examples that shift through a grid, and a coarse AUSGeoid2020.gsb over the
// continent (a geoid near 22 m) for those with heights.
class ExampleFolder {
  public:
    ExampleFolder() {
        std::filesystem::create_symlink(KORIMBA_BUILD_DIR, folder_.file("build"));
        std::filesystem::create_directories(folder_.file("data/korimba"));
        std::filesystem::create_directories(folder_.file("config"));
        std::filesystem::create_directories(folder_.file("system-data"));
        testing::TestGridFile grid;
        grid.subGrids.push_back(testing::subGridDegrees(
            "AGD66", "NONE", -40, -30, 140, 155, 0.5, 0.5, [](int r, int c) {
                return std::array<float, 4>{5.2f + 0.013f * r, -4.4f + 0.021f * c, 0, 0};
            }));
        testing::writeBytes(folder_.file("data/korimba/AGD66_Australia.gsb"),
                            testing::ntv2Bytes(grid));
        testing::TestGridFile geoid;
        geoid.subGrids.push_back(
            testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int r, int c) {
                return std::array<float, 4>{22.0f + 0.05f * r - 0.03f * c, 0, 0, 0};
            }));
        testing::writeBytes(folder_.file("data/korimba/AUSGeoid2020.gsb"),
                            testing::ntv2Bytes(geoid));
    }

    const std::string& path() const { return folder_.path(); }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    // Runs the command in bash after the assignments of the examples before it.
    Run run(const std::string& prelude, const std::string& command) const {
        testing::writeText(folder_.file(".example.sh"),
                           "set -o pipefail\ncd " + quoted(folder_.path()) + " || exit 99\n" +
                               prelude + command + "\n");
        const std::string shell =
            "env -i PATH=" + quoted(std::string(KORIMBA_BIN_DIR) + ":/usr/bin:/bin") +
            " HOME=" + quoted(folder_.path()) +
            " XDG_CONFIG_HOME=" + quoted(folder_.file("config")) +
            " XDG_DATA_HOME=" + quoted(folder_.file("data")) +
            " XDG_DATA_DIRS=" + quoted(folder_.file("system-data")) + " LC_ALL=de_DE.UTF-8" +
            sanitizerOptions() + " bash " + quoted(folder_.file(".example.sh")) + " > " +
            quoted(folder_.file(".out")) + " 2> " + quoted(folder_.file(".err"));
        const int raw = std::system(shell.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(folder_.file(".out")),
                readText(folder_.file(".err"))};
    }

  private:
    TempFolder folder_;
};

// Runs the groups of one document; returns how many examples ran.
int runExamples(const std::vector<ExampleGroup>& groups) {
    ExampleFolder folder;
    std::string prelude;
    int ran = 0;
    for (const ExampleGroup& group : groups) {
        if (!mentionsKorimba(group)) {
            continue;  // commands of other programs on data the document only names
        }
        for (const DocumentExample& example : group) {
            SCOPED_TRACE("line " + std::to_string(example.line) + ": $ " + example.command);
            // "$ cat FILE" over a file that no example made shows the reader's input: written.
            if (example.command.rfind("cat ", 0) == 0 && !example.shown.empty()) {
                const std::string file = example.command.substr(4);
                if (!std::filesystem::exists(folder.path() + file)) {
                    testing::writeText(folder.path() + file, joinLines(example.shown));
                    continue;
                }
            }
            const std::string tool = missingTool(example.command);
            if (!tool.empty()) {
                std::cout << "skipped the example of line " << example.line << ": " << tool
                          << " is not installed (scripts/install-deps installs proj-bin)\n";
                continue;
            }
            const ExampleFolder::Run r = folder.run(prelude, example.command);
            ++ran;
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            if (!example.shown.empty()) {
                EXPECT_EQ(r.out, joinLines(example.shown));
            }
            // A shell variable set by an example is there for the examples after it.
            const std::size_t equals = example.command.find('=');
            if (equals != std::string::npos &&
                example.command.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789") == equals) {
                prelude += example.command + "\n";
            }
        }
    }
    return ran;
}

std::string sourceFile(const std::string& relative) {
    return readText(std::string(KORIMBA_SOURCE_TREE) + "/" + relative);
}

TEST(DocumentExamples, ReadmeExamplesRunAsShown) {
    const std::vector<ExampleGroup> groups = testing::markdownExamples(sourceFile("README.md"));
    ASSERT_FALSE(groups.empty());
    EXPECT_GE(runExamples(groups), 8);
}

TEST(DocumentExamples, ManPageExamplesRunAsShown) {
    for (const char* page : {"korimba-convert.1", "korimba-mapsheets.1"}) {
        SCOPED_TRACE(page);
        const std::vector<ExampleGroup> groups =
            testing::manPageExamples(sourceFile(std::string("packaging/man/") + page));
        ASSERT_FALSE(groups.empty());
        EXPECT_GE(runExamples(groups), 3);
    }
}

// The reading itself, on a small document of each kind: continuations after a backslash and
// after a pipe, shown output up to the next command, text outside the blocks left alone, and the
// manual page's escapes resolved.
TEST(DocumentExamples, ExamplesAreReadWithContinuationsAndOutput) {
    const std::string markdown =
        "Text\n$ not an example\n```\n$ echo a |\n    tr a b\nb\n"
        "$ printf 'x\\n' \\\n    'y'\n```\nafter\n```\nno command\n```\n";
    const std::vector<ExampleGroup> md = testing::markdownExamples(markdown);
    ASSERT_EQ(md.size(), 1u);
    ASSERT_EQ(md[0].size(), 2u);
    EXPECT_EQ(md[0][0].line, 4);
    EXPECT_EQ(md[0][0].command, "echo a |\n    tr a b");
    EXPECT_EQ(md[0][0].shown, std::vector<std::string>{"b"});
    EXPECT_EQ(md[0][1].command, "printf 'x\\n' \\\n    'y'");
    EXPECT_TRUE(md[0][1].shown.empty());

    const std::string roff =
        ".SH OPTIONS\n.nf\n$ ignored\n.fi\n.SH EXAMPLES\n.nf\n"
        "$ echo \\(dq\\-33\\(dq \\e\n    | cat\n\\-33\n.fi\n.SH SEE ALSO\n";
    const std::vector<ExampleGroup> man = testing::manPageExamples(roff);
    ASSERT_EQ(man.size(), 1u);
    ASSERT_EQ(man[0].size(), 1u);
    EXPECT_EQ(man[0][0].line, 7);
    EXPECT_EQ(man[0][0].command, "echo \"-33\" \\\n    | cat");
    EXPECT_EQ(man[0][0].shown, std::vector<std::string>{"-33"});
    EXPECT_EQ(testing::unescapeRoff("a\\&b \\(aqc\\(aq \\fBd\\fP"), "ab 'c' \\fBd\\fP");
}

}  // namespace
}  // namespace korimba
