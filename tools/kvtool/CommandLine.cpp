/*
 * Turns the program's arguments into one command run. RunCommandLine drops the program name and
 * answers global help. It then finds the command's row and shows that command's help if --help or
 * -h comes before any "--". After that, Parse fills CommandArgs from the remaining words, and
 * RunGuarded calls the row's run function while catching whatever escapes. The two static tables
 * are the single source for parsing, synopses and help texts, so a new command or option needs
 * only rows and a run function. Usage errors print a message and usage text to standard error and
 * return kExitUsage.
 */
#include "CommandLine.h"

#include "ToolIo.h"
#include "UsersCommand.h"
#include "WsCommand.h"

#include "kv_fileio/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

namespace kvtool {

// Built on first call and kept for the program's life; every Option a command lists must have a
// row here, because RowOf dereferences its search result without an end check.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> options = {
        {Option::kTitle, "title", "T", "The outline's title (UTF-8, stored in Windows-1252)."},
        {Option::kJson, "json", nullptr, "Print JSON (texts as UTF-8)."},
        {Option::kLossy, "lossy", nullptr, "Store '?' for characters Windows-1252 cannot hold."},
        {Option::kSeed, "seed", "S", "Seed of the generator (default 1)."},
        {Option::kBullets, "bullets", nullptr, "A bulleted list instead of headings."},
        {Option::kNotes, "notes", nullptr, "Each item's note follows it as a paragraph."},
        {Option::kByIndent, "by-indent", nullptr, "Levels from left indents, not outline levels."},
    };
    return options;
}

// Rows appear in Usage in this order. The options a row lists are the only ones Parse accepts for
// that command, and Synopsis and CommandHelp show them in the listed order.
const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> commands = {
        {"new",
         "Write a new, empty outline file.",
         {{"FILE", "The outline file to write."}},
         {Option::kTitle, Option::kLossy},
         RunNew},
        {"dump",
         "Show every header field, the deleted ids and every record.",
         {{"FILE", "The outline file."}},
         {Option::kJson},
         RunDump},
        {"check",
         "Read the whole outline; exit 0 and print 'ok: N items' when it is sound.",
         {{"FILE", "The outline file."}},
         {},
         RunCheck},
        {"export-text",
         "Print the items as UTF-8 text, one tab per level.",
         {{"FILE", "The outline file."}},
         {},
         RunExportText},
        {"import-text",
         "Make a new outline from UTF-8 text as export-text writes it.",
         {{"TEXT", "UTF-8 text, one tab per level ('-' for standard input)."},
          {"OUT", "The outline file to write."}},
         {Option::kLossy, Option::kTitle},
         RunImportText},
        {"gen",
         "Write a synthetic outline of N items.",
         {{"N", "Number of items (0 to 10000000)."}, {"OUT", "The outline file to write."}},
         {Option::kSeed},
         RunGen},
        {"ws",
         "List and change the outline folders of a user: sections, move, copy, rename, delete.",
         {{"FOLDERS", kWsFoldersHelp}, {"SUBCOMMAND", kWsSubcommandHelp}},
         {},
         RunWs,
         true},
        {"export-docx",
         "Write the outline as a Word document: headings at the items' levels, or a bulleted list.",
         {{"IN", "The outline file."}, {"OUT", "The .docx file to write."}},
         {Option::kBullets, Option::kNotes},
         RunExportDocx},
        {"palm-setup",
         "Put this account into palm mode with the stand-in user libraries and the users given.",
         {{"ARGS", kPalmSetupHelp}},
         {},
         RunPalmSetup,
         true},
        {"users",
         "List the users as the program sees them; --activate NAME makes one the active user.",
         {{"ARGS", kUsersHelp}},
         {},
         RunUsers,
         true},
        {"import-docx",
         "Make a new outline from a Word document: headings give levels, body text notes.",
         {{"IN", "The .docx file."}, {"OUT", "The outline file to write."}},
         {Option::kByIndent},
         RunImportDocx},
    };
    return commands;
}

namespace {

const OptionRow& RowOf(Option option) {
    const auto& options = OptionTable();
    return *std::find_if(options.begin(), options.end(),
                         [&](const OptionRow& o) { return o.option == option; });
}

// Linear search by exact name. A null result lets RunCommandLine report the word as an unknown
// command, or as an unknown option when it begins with '-'.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& command : CommandTable())
        if (name == command.name)
            return &command;
    return nullptr;
}

int UsageError(const std::string& message, const std::string& usage) {
    std::cerr << "kvtool: " << message << "\n\n" << usage;
    return kExitUsage;
}

// Help asked for goes to the output, which must take it.
int PrintHelp(int out, const std::string& text) {
    // WriteAll returns 0 or an errno, so a failed write, as to a full disk, turns asked-for help
    // into exit 1 instead of 0.
    if (int error = WriteAll(out, text)) {
        std::cerr << "kvtool: standard output: " << std::strerror(error) << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// The command's own arguments: operands, then "--name value", "--name=value"
// or "--switch" in any order; "--" ends the options. Empty on success,
// otherwise the usage error.
std::string Parse(const CommandRow& command, const std::vector<std::string>& words,
                  CommandArgs& args) {
    // Such commands take every word raw, including words that look like options, and check their
    // operand counts themselves.
    if (command.ownArguments) {
        args.operands = words;
        return {};
    }
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-", any single character, any word not starting with '-' and everything after
        // "--" are operands, so "-" can name standard input.
        if (optionsEnded || word.size() < 2 || word[0] != '-' || word == "-") {
            args.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Only long options exist: "-T" is refused here even though T is the title's value name.
        if (!word.starts_with("--"))
            return "unknown option '" + word + "'";
        std::string name = word.substr(2);
        std::string value;
        // The word splits at its first '=', so "--title=a=b" gives the name "title" and the value
        // "a=b".
        const size_t equals = name.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto& allowed = command.options;
        auto known = std::find_if(allowed.begin(), allowed.end(),
                                  [&](Option o) { return name == RowOf(o).name; });
        if (known == allowed.end())
            return "unknown option '--" + name + "' for " + command.name;
        const OptionRow& row = RowOf(*known);
        if (row.valueName == nullptr && inlineValue)
            return "--" + name + " takes no value";
        // Without '=', the next word is the value even if it begins with "--": "--title --json"
        // sets the title to "--json".
        if (row.valueName != nullptr && !inlineValue) {
            if (i + 1 >= words.size())
                return "--" + name + " needs a value " + row.valueName;
            value = words[++i];
        }
        // A repeated option is accepted, and its last value wins for title and seed.
        switch (row.option) {
        case Option::kTitle:
            args.title = value;
            args.hasTitle = true;
            break;
        case Option::kJson:
            args.json = true;
            break;
        case Option::kLossy:
            args.lossy = true;
            break;
        case Option::kByIndent:
            args.byIndent = true;
            break;
        case Option::kBullets:
            args.bullets = true;
            break;
        case Option::kNotes:
            args.notes = true;
            break;
        case Option::kSeed: {
            char* end = nullptr;
            errno = 0;
            // strtoull would accept a leading '-' and wrap the number, so the sign is refused
            // separately. "12x" fails on *end, "" on the empty check, and a value past 64 bits on
            // ERANGE.
            args.seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || value[0] == '-' || *end != 0 || errno != 0)
                return "--seed takes a number";
            break;
        }
        }
    }
    // Operands are counted only after every word is read, so "import-text a" fails with
    // "import-text takes TEXT OUT".
    if (args.operands.size() != command.operands.size()) {
        std::string names;
        for (const OperandRow& operand : command.operands)
            names += std::string(names.empty() ? "" : " ") + operand.name;
        return std::string(command.name) + " takes " + names;
    }
    return {};
}

// The last guard: a command's own guard reports its failures, and anything
// that still escapes ends here as a message, never as an abort.
int RunGuarded(const CommandRow& command, const CommandArgs& args) {
    const std::string where = std::string("kvtool: ") + command.name + ": ";
    try {
        return command.run(args);
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        std::cerr << where << e->GetDescription() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << where << "Out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << where << e.what() << "\n";
    } catch (...) {
        std::cerr << where << "unexpected error\n";
    }
    return kExitFailed;
}

} // namespace

// Operands come first, in row order, then each option in brackets, with its value name only when
// it takes a value.
std::string Synopsis(const CommandRow& command) {
    std::string text = command.name;
    for (const OperandRow& operand : command.operands)
        text += std::string(" ") + operand.name;
    for (Option option : command.options) {
        const OptionRow& row = RowOf(option);
        text += std::string(" [--") + row.name +
                (row.valueName ? std::string(" ") + row.valueName : "") + "]";
    }
    return text;
}

std::string Usage() {
    std::string text = "Usage: kvtool COMMAND [ARGS]\n\n"
                       "Makes, reads and checks Kelvora outline files (.kvo, .kvt).\n\nCommands:\n";
    for (const CommandRow& command : CommandTable())
        text += "  " + Synopsis(command) + "\n      " + command.description + "\n";
    text +=
        "\nkvtool COMMAND --help shows the operands and options of one command.\n"
        "Exit codes: 0 success, 1 a file that cannot be read or written, 2 a wrong command line.\n";
    return text;
}

// The Operands and Options sections are left out when the row has none.
std::string CommandHelp(const CommandRow& command) {
    std::string text = "Usage: kvtool " + Synopsis(command) + "\n\n" + command.description + "\n";
    if (!command.operands.empty()) {
        text += "\nOperands:\n";
        for (const OperandRow& operand : command.operands)
            text += std::string("  ") + operand.name + "\n      " + operand.description + "\n";
    }
    if (!command.options.empty()) {
        text += "\nOptions:\n";
        for (Option option : command.options) {
            const OptionRow& row = RowOf(option);
            text += std::string("  --") + row.name +
                    (row.valueName ? std::string(" ") + row.valueName : "") + "\n      " +
                    row.description + "\n";
        }
    }
    return text;
}

int RunCommandLine(const std::vector<std::string>& arguments, int in, int out) {
    try {
        // The min keeps an empty vector from giving begin()+1 past its end; an empty vector ends
        // up as "no command given".
        std::vector<std::string> words(arguments.begin() + std::min<size_t>(1, arguments.size()),
                                       arguments.end());
        if (words.empty())
            return UsageError("no command given", Usage());
        // Global help works only as the sole word: "kvtool --help check" is a usage error.
        if (IsHelp(words[0]))
            return words.size() == 1 ? PrintHelp(out, Usage())
                                     : UsageError("--help takes nothing more", Usage());
        const CommandRow* command = FindCommand(words[0]);
        if (command == nullptr)
            return UsageError(words[0].starts_with("-") ? "unknown option '" + words[0] + "'"
                                                        : "unknown command '" + words[0] + "'",
                              Usage());
        words.erase(words.begin());
        // Help comes before every parse error, but only ahead of "--". "kvtool check -- --help"
        // therefore runs check on a file named "--help". This also holds for commands that parse
        // their own arguments, so "ws --help" never reaches RunWs.
        if (std::any_of(words.begin(), std::find(words.begin(), words.end(), "--"), IsHelp))
            return PrintHelp(out, CommandHelp(*command));
        CommandArgs args;
        args.in = in;
        args.out = out;
        if (std::string error = Parse(*command, words, args); !error.empty())
            return UsageError(error, "Usage: kvtool " + Synopsis(*command) + "\n");
        return RunGuarded(*command, args);
    } catch (const std::bad_alloc&) {
        std::cerr << "kvtool: Out of memory\n";
    } catch (...) {
        std::cerr << "kvtool: unexpected error\n";
    }
    return kExitFailed;
}

} // namespace kvtool
