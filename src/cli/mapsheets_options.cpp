/*
 * Describes the tool's options as one constant table and turns the command line into a
 * MapsheetsArguments. The table feeds both the usage text and parseArguments, so an option's
 * spelling is held in one place. Parsing checks only the options' names and whether a value is
 * present: the command word, the values and the options each command needs are left to the caller.
 */
#include "cli/mapsheets_options.h"

namespace korimba::cli {

namespace {

// The lines of the usage synopsis: a line for each command, then the help and version.
constexpr unsigned kList = 1u << 0;
constexpr unsigned kAt = 1u << 1;
constexpr unsigned kFind = 1u << 2;
constexpr unsigned kGridref = 1u << 3;
constexpr unsigned kAbout = 1u << 4;
// Each bit's position is the index of its line in the table's forms, since synopsisText tests 1u
// << f: kGridref, bit 3, is forms[3]. Reordering either means reordering both.
constexpr unsigned kCommands = kList | kAt | kFind | kGridref;

// Order matters: help is paired with the entry right after it, giving "--help | --version". The
// required masks only drop the brackets in the synopsis; parsing doesn't enforce them.
const OptionTable kMapsheetsOptions{
    "korimba-mapsheets",
    {
        {"index", 0, OptionValue::File, "FILE", "", "", 0, kCommands, 0, Pairing::Alone,
         "Answer from the official sheet index in FILE instead of mapsheets.csv in the settings "
         "folder or beside the program, or else the built-in catalogue."},
        {"series", 0, OptionValue::Choice, "S", "1:25,000 1:50,000 1:100,000", "", 0,
         kList | kFind | kGridref, kGridref, Pairing::Alone,
         "The series, 1:25,000, 1:50,000 or 1:100,000 (the thousands comma may be left out): "
         "list and find answer from that series only, from every series without it; gridref "
         "needs it."},
        {"sheet", 0, OptionValue::Text, "NAME", "", "", 0, kGridref, kGridref, Pairing::Alone,
         "The name of the sheet of a grid reference, ignoring case."},
        {"area", 0, OptionValue::Text, "AREA", "", "", 0, kGridref, 0, Pairing::Alone,
         "The area of the sheet of a grid reference (the state of a state series, Australia for "
         "the national numbering), which chooses among sheets of the same name."},
        {"datum", 0, OptionValue::Choice, "DATUM", "AGD66 AGD84 GDA94 GDA2020 WGS84", "", 0,
         kGridref, kGridref, Pairing::Alone,
         "The datum of the easting and northing of a grid reference: AGD66, AGD84, GDA94, "
         "GDA2020 or WGS84, in any case."},
        {"help", 'h', OptionValue::None, "", "", "", 0, kAbout, kAbout, Pairing::Exclusive,
         "Print the usage and exit."},
        {"version", 0, OptionValue::None, "", "", "", 0, kAbout, kAbout, Pairing::Alone,
         "Print the version and exit."},
    },
    {"OPTIONS"},
    {
        {"index", "list", ""},
        {"index", "at LATITUDE LONGITUDE", ""},
        {"index", "find TEXT", ""},
        {"index", "gridref", "DIGITS"},
        {"", "", ""},
    },
};

}  // namespace

const OptionTable& mapsheetsOptionTable() {
    return kMapsheetsOptions;
}

Outcome<MapsheetsArguments> parseMapsheetsArguments(const std::vector<std::string>& args) {
    ParseRules rules;
    // Without this, "at -34.5 150.9" would be refused as unknown option -3.
    rules.negativeNumbersAreOperands = true;
    // Gives "--sheet needs a value", without the default leading "option ".
    rules.needsValuePrefix = "";
    const Outcome<ParsedArguments> parsed = parseArguments(kMapsheetsOptions, args, rules);
    if (!parsed) {
        return parsed.fault();
    }
    MapsheetsArguments a;
    // A repeated option keeps its last value. A name not tested here lands in index, so a new
    // table entry needs its own branch.
    for (const GivenOption& option : parsed->options) {
        const std::string name = option.tableEntry->name;
        if (name == "help") {
            a.help = true;
        } else if (name == "version") {
            a.version = true;
        } else {
            (name == "series"  ? a.series
             : name == "sheet" ? a.sheet
             : name == "area"  ? a.area
             : name == "datum" ? a.datum
                               : a.index) = option.value;
        }
    }
    // With no operands the command stays "", which the caller can tell from an unknown one.
    if (!parsed->operands.empty()) {
        a.command = parsed->operands.front();
        a.positional.assign(parsed->operands.begin() + 1, parsed->operands.end());
    }
    return a;
}

}  // namespace korimba::cli
