#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "text/outcome.h"

// korimba-mapsheets: its options and the reading of its arguments.

namespace korimba::cli {

struct MapsheetsArguments {
    std::string command;                  // list, at, find or gridref, as given; "" when none was
    std::vector<std::string> positional;  // the operands after the command
    std::optional<std::string> series, sheet, area, datum, index;
    bool help = false;
    bool version = false;
};

// korimba-mapsheets' options (see cli/option_table.h), from which its --help comes and against
// which its manual page and bash completion are checked.
const OptionTable& mapsheetsOptionTable();

// Reads the arguments (without the program name): options anywhere among the command and its
// operands, "-34.5" a number and not an option, "--" ending the options. A refused option is a
// BadOption fault naming it.
Outcome<MapsheetsArguments> parseMapsheetsArguments(const std::vector<std::string>& args);

}  // namespace korimba::cli
