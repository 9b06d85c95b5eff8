#pragma once

#include "Commands.h"

#include <string>
#include <vector>

namespace kvtool {

// The options a command may take; each is described once.
enum class Option { kTitle, kJson, kLossy, kSeed, kBullets, kNotes, kByIndent };

struct OptionRow {
    Option option;
    const char* name;      // without "--"
    const char* valueName; // null for a switch
    const char* description;
};

struct OperandRow {
    const char* name;
    const char* description;
};

// One row per command: a new command is a new row and its run function.
struct CommandRow {
    const char* name;
    const char* description;
    std::vector<OperandRow> operands;
    std::vector<Option> options;
    int (*run)(const CommandArgs&);
    // The command parses its own arguments: every word after its name is an
    // operand.
    bool ownArguments = false;
};

const std::vector<CommandRow>& CommandTable();
const std::vector<OptionRow>& OptionTable();

// "import-text TEXT OUT [--lossy] [--title T]", from the row.
std::string Synopsis(const CommandRow& command);
// The list of every command, and the help of one, from the tables.
std::string Usage();
std::string CommandHelp(const CommandRow& command);

// Runs the tool on its arguments (the program name first). Help goes to
// args' output, messages to standard error. Returns the exit code: a wrong
// command line (unknown command or option, a missing value or operand) is
// kExitUsage, and no exception escapes.
int RunCommandLine(const std::vector<std::string>& arguments, int in = STDIN_FILENO,
                   int out = STDOUT_FILENO);

} // namespace kvtool
