#include "cli/option_table.h"

#include <getopt.h>

#include <cstring>
#include <mutex>

namespace korimba::cli {

namespace {

// getopt_long's value of the option at index i of the table: above every character, so that it
// cannot be taken for a short option.
constexpr int kFirstLongValue = 0x100;

// The characters a text takes on a terminal: UTF-8's continuation bytes take none.
int columnsOf(std::string_view text) {
    int columns = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++columns;
        }
    }
    return columns;
}

// "--zone N", "--verbose": the long name and the metavariable.
std::string longTag(const OptionEntry& option) {
    std::string tag = std::string("--") + option.name;
    if (option.value != OptionValue::None) {
        tag += ' ';
        tag += option.metavar;
    }
    return tag;
}

// "Conversion options:" from the manual page's "CONVERSION OPTIONS".
std::string helpHeading(const char* section) {
    std::string heading = section;
    for (std::size_t i = 1; i < heading.size(); ++i) {
        if (heading[i] >= 'A' && heading[i] <= 'Z') {
            heading[i] = static_cast<char>(heading[i] - 'A' + 'a');
        }
    }
    return heading + ":";
}

// Whether an argument is a number such as "-34.5" or "-.5" rather than options.
bool isNegativeNumber(const char* arg) {
    return arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

Fault badOption(const std::string& option, const std::string& message) {
    return Fault{FaultKind::BadOption, option, message};
}

// The name of an argument as written, without an "=value" after a long name.
std::string writtenName(const char* arg) {
    const std::string text = arg;
    // "--=x" has no name to cut from its value: it is named whole.
    if (text.rfind("--", 0) == 0 && text.find('=') != 2) {
        return text.substr(0, text.find('='));
    }
    return text;
}

// getopt_long keeps its state in globals: one parse at a time.
std::mutex getoptMutex;

}  // namespace

const OptionEntry* OptionTable::find(std::string_view name) const {
    for (const OptionEntry& option : options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

std::string optionTag(const OptionEntry& option) {
    if (option.shortName != 0) {
        return std::string("-") + option.shortName + ", " + longTag(option);
    }
    return longTag(option);
}

std::string wrapWords(std::string_view text, int firstIndent, int indent, int width) {
    std::string out(static_cast<std::size_t>(firstIndent), ' ');
    int column = firstIndent;
    bool lineEmpty = true;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') {
            ++end;
        }
        const std::string_view word = text.substr(i, end - i);
        const int columns = columnsOf(word);
        if (!lineEmpty && column + 1 + columns > width) {
            out += '\n';
            out.append(static_cast<std::size_t>(indent), ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns;
        lineEmpty = false;
        i = end;
    }
    return out + '\n';
}

std::string synopsisText(const OptionTable& table, int width) {
    std::string text;
    const std::string program = std::string(table.program) + " ";
    const int indent = static_cast<int>(std::strlen("usage: ") + program.size());
    for (std::size_t f = 0; f < table.forms.size(); ++f) {
        const UsageForm& form = table.forms[f];
        const unsigned bit = 1u << f;
        // Each entry stays whole on a line.
        std::vector<std::string> entries;
        if (*form.after == '\0' && *form.text != '\0') {
            entries.emplace_back(form.text);
        }
        const std::vector<OptionEntry>& options = table.options;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const OptionEntry& option = options[i];
            if ((option.forms & bit) == 0) {
                continue;
            }
            const bool pairedWithPrevious = i > 0 && options[i - 1].pairing != Pairing::Alone &&
                                            (options[i - 1].forms & bit) != 0;
            if (!pairedWithPrevious) {
                std::string entry = longTag(option);
                if (option.pairing != Pairing::Alone && i + 1 < options.size() &&
                    (options[i + 1].forms & bit) != 0) {
                    entry += option.pairing == Pairing::Exclusive ? " | " : " ";
                    entry += longTag(options[i + 1]);
                }
                entries.push_back((option.required & bit) != 0 ? entry : "[" + entry + "]");
            }
            if (*form.after != '\0' && std::strcmp(form.after, option.name) == 0 &&
                *form.text != '\0') {
                entries.emplace_back(form.text);
            }
        }
        if (*form.tail != '\0') {
            entries.emplace_back(form.tail);
        }
        std::string line = (f == 0 ? "usage: " : "       ") + program;
        int column = indent;
        bool first = true;
        for (const std::string& entry : entries) {
            const int columns = columnsOf(entry);
            if (!first && column + 1 + columns > width) {
                text += line + '\n';
                line = std::string(static_cast<std::size_t>(indent), ' ');
                column = indent;
                first = true;
            }
            if (!first) {
                line += ' ';
                ++column;
            }
            line += entry;
            column += columns;
            first = false;
        }
        text += line + '\n';
    }
    return text;
}

std::string optionListText(const OptionTable& table, int width) {
    std::string text;
    for (std::size_t g = 0; g < table.groups.size(); ++g) {
        if (g > 0) {
            text += '\n';
        }
        text += helpHeading(table.groups[g]) + '\n';
        for (const OptionEntry& option : table.options) {
            if (option.group != static_cast<int>(g)) {
                continue;
            }
            text += "  " + optionTag(option) + '\n';
            text += wrapWords(option.description, 6, 6, width);
        }
    }
    return text;
}

Outcome<ParsedArguments> parseArguments(const OptionTable& table,
                                        const std::vector<std::string>& args,
                                        const ParseRules& rules) {
    std::vector<option> longOptions;
    std::string shortOptions = "+:";  // stop at each operand; ':' for a missing value
    for (std::size_t i = 0; i < table.options.size(); ++i) {
        const OptionEntry& tableEntry = table.options[i];
        const int hasValue =
            tableEntry.value == OptionValue::None ? no_argument : required_argument;
        longOptions.push_back(
            option{tableEntry.name, hasValue, nullptr, kFirstLongValue + static_cast<int>(i)});
        if (tableEntry.shortName != 0) {
            shortOptions += tableEntry.shortName;
            if (tableEntry.value != OptionValue::None) {
                shortOptions += ':';
            }
        }
    }
    longOptions.push_back(option{nullptr, 0, nullptr, 0});
    auto byShortName = [&table](int c) -> const OptionEntry* {
        for (const OptionEntry& tableEntry : table.options) {
            if (tableEntry.shortName != 0 && tableEntry.shortName == c) {
                return &tableEntry;
            }
        }
        return nullptr;
    };

    // getopt_long may permute what it is given, so it reads copies.
    std::vector<std::string> copies;
    copies.reserve(args.size() + 1);
    copies.emplace_back(table.program);
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& copy : copies) {
        argv.push_back(copy.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    const std::lock_guard<std::mutex> lock(getoptMutex);
    opterr = 0;
    // optind 0 makes glibc start afresh, forgetting a cluster of short options left half read by
    // the parse before; the empty list it reads is that reset alone.
    {
        char* none[] = {argv[0], nullptr};
        optind = 0;
        getopt_long(1, none, shortOptions.c_str(), longOptions.data(), nullptr);
    }
    optind = 1;

    ParsedArguments parsed;
    bool inCluster = false;  // within "-abc", between two of its short options
    while (true) {
        if (!inCluster) {
            if (optind >= argc) {
                break;
            }
            const char* arg = argv[static_cast<std::size_t>(optind)];
            if (std::strcmp(arg, "--") == 0) {
                parsed.operandsBeforeEnd = parsed.operands.size();
                for (int k = optind + 1; k < argc; ++k) {
                    parsed.operands.emplace_back(argv[static_cast<std::size_t>(k)]);
                }
                return parsed;
            }
            if (arg[0] != '-' || arg[1] == '\0' ||
                (rules.negativeNumbersAreOperands && isNegativeNumber(arg))) {
                parsed.operands.emplace_back(arg);
                ++optind;
                continue;
            }
        }
        const int before = optind;
        int index = -1;
        optarg = nullptr;
        optopt = 0;
        const int c =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), &index);
        if (c == -1) {
            // Not reached past the checks above; what is left is taken as operands.
            for (int k = optind; k < argc; ++k) {
                parsed.operands.emplace_back(argv[static_cast<std::size_t>(k)]);
            }
            break;
        }
        inCluster = optind == before;
        // The argument that held the option: the one before the value when the value came apart.
        const int valueApart = optarg != nullptr && optind >= 2 &&
                               optarg == argv[static_cast<std::size_t>(optind - 1)];
        const char* held = argv[static_cast<std::size_t>(optind - 1 - valueApart)];
        if (inCluster) {
            held = argv[static_cast<std::size_t>(optind)];
        }
        const OptionEntry* tableEntry = nullptr;
        if (c >= kFirstLongValue) {
            tableEntry = &table.options[static_cast<std::size_t>(c - kFirstLongValue)];
        } else if (c == ':' || c == '?') {
            if (optopt >= kFirstLongValue) {
                tableEntry = &table.options[static_cast<std::size_t>(optopt - kFirstLongValue)];
            } else if (optopt != 0) {
                tableEntry = byShortName(optopt);
            }
        } else {
            tableEntry = byShortName(c);
        }
        // A long option is taken only by its whole name: getopt_long would take "--fro" for
        // "--from".
        const bool longForm = std::strncmp(held, "--", 2) == 0;
        if (tableEntry != nullptr && longForm &&
            writtenName(held) != std::string("--") + tableEntry->name) {
            return badOption(writtenName(held), "unknown option " + writtenName(held));
        }
        if (tableEntry == nullptr) {
            // getopt hands back one byte of a short option: a character of several bytes is
            // named by the whole argument.
            const bool oneByte = optopt > 0 && optopt < 0x80;
            const std::string name =
                longForm || !oneByte ? writtenName(held) : std::string("-") + char(optopt);
            return badOption(name, "unknown option " + name);
        }
        const std::string written =
            longForm ? writtenName(held) : std::string("-") + tableEntry->shortName;
        if (c == ':') {
            return badOption(written, rules.needsValuePrefix + written + " needs a value");
        }
        if (c == '?') {
            return badOption(written, "option " + written + " takes no value");
        }
        parsed.options.push_back(GivenOption{tableEntry, written, optarg != nullptr ? optarg : ""});
    }
    parsed.operandsBeforeEnd = parsed.operands.size();
    return parsed;
}

}  // namespace korimba::cli
