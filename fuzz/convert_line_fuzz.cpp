// One korimba-convert line with fuzzed options: the first line of the input holds the options
// (split at blanks), every further line is converted.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::string optionLine;
    std::getline(in, optionLine);
    std::vector<std::string> args;
    std::istringstream words(optionLine);
    for (std::string w; words >> w;)
        args.push_back(w);
    const auto options = korimba::cli::parseOptions(args);
    if (!options || options->gridShift) {
        return 0;  // grid shifts need files beside the program; the lines are what is fuzzed
    }
    korimba::cli::LineConverter converter(*options, "/nonexistent/", nullptr, 2026.5);
    std::string line;
    std::string out;
    std::string error;
    for (int n = 0; n < 64 && std::getline(in, line); ++n) {
        converter.convertLine(line, out, error);
    }
    return 0;
}
