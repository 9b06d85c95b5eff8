/*
 * Runs JavaScript texts against one outline file from the command line. Parse turns the arguments
 * into Options; RunKvScript then reads every script text, loads the outline into a document
 * object, and hands it, with a host object for output and arguments, to a script site under a time
 * limit. Texts run in order and the first failing one stops the rest; output is flushed last, and
 * a flush error wins over the script's result.
 */
#include "KvScript.h"

#include "ScriptHost.h"
#include "ToolIo.h"

#include "kv_x/OutlDoc.h"
#include "scriptnest/SimpleSite.h"

#include <QStringList>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace kvscript {
namespace {

// A week: a limit beyond it is a typo, and larger ones overflow the timer.
constexpr double kMaxTimeoutSeconds = 7 * 24 * 3600;

constexpr const char* kUsage =
    "usage: kvscript [-e TEXT]... [--timeout SEC] [SCRIPT.js] [OUTLINE [ARG...]]\n"
    "\n"
    "Runs JavaScript against an outline file, read-only. The outline is the\n"
    "global Doc (loadFile, getChildren; items: text, note, level, checked,\n"
    "parent, childCount, hasNote, getChildren; collections: Count, Item(1..Count)).\n"
    "Host.echo(value) prints a line, Host.args holds the ARGs, and\n"
    "Host.createObject(\"Kv_x.OutlDoc\") makes another document.\n"
    "\n"
    "  -e TEXT         run TEXT (repeatable; before the script file)\n"
    "  --timeout SEC   stop a text running longer than SEC seconds\n"
    "                  (default 60; 0: no limit)\n"
    "  -h, --help      show this help\n"
    "\n"
    "With -e, the first operand is the script only when it ends in \".js\".\n"
    "Exit codes: 0 success, 1 a script failed or a file could not be read\n"
    "or written, 2 a wrong command line.\n";

// What the command line asks for; timeoutSeconds starts at the site's default limit, in seconds.
struct Options {
    std::vector<std::string> texts;
    double timeoutSeconds =
        std::chrono::duration<double>(scriptnest::CSimpleSite::kDefaultTimeout).count();
    std::string script; // empty: none
    std::string outline;
    bool hasOutline = false;
    std::vector<std::string> args;
    bool help = false;
};

int UsageError(const std::string& message) {
    std::cerr << "kvscript: " << message << "\n" << kUsage;
    return kExitUsage;
}

int Failed(const std::string& what, const std::string& message) {
    std::cerr << "kvscript: " << what << ": " << message << "\n";
    return kExitFailed;
}

// Accepts only text that strtod reads to its end, finite and from 0 to a week: "1.5" passes, "5s",
// "nan" and "-1" fail. strtod skips leading white space, so " 5" passes too.
bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty())
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return *end == 0 && std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxTimeoutSeconds;
}

// "" on success, else what is wrong with the command line.
std::string Parse(const std::vector<std::string>& arguments, Options& options) {
    // Operands are gathered first and assigned after the loop, since how the first one is read
    // depends on whether any -e was given anywhere on the line.
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--", or for "-" or an empty argument, the argument is an operand, not an option.
        if (optionsEnd || argument == "-" || argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-e") {
            if (++i == arguments.size())
                return "-e needs a script text";
            options.texts.push_back(arguments[i]);
        } else if (argument == "--timeout" || argument.starts_with("--timeout=")) {
            std::string value;
            if (argument != "--timeout") {
                // Both "--timeout 5" and "--timeout=5" are read; a bad value is named in the
                // message.
                value = argument.substr(std::strlen("--timeout="));
            } else {
                if (++i == arguments.size())
                    return "--timeout needs a number of seconds";
                value = arguments[i];
            }
            if (!ParseSeconds(value, options.timeoutSeconds))
                return "--timeout wants seconds from 0 to " +
                       std::to_string(static_cast<long>(kMaxTimeoutSeconds)) + ", not '" + value +
                       "'";
        } else {
            return "unknown option " + argument;
        }
    }
    // With help asked for, a missing script is no error.
    if (options.help)
        return {};
    size_t next = 0;
    if (options.texts.empty()) {
        if (operands.empty())
            return "a script is needed: a SCRIPT.js file or -e TEXT";
        options.script = operands[next++];
    } else if (!operands.empty() && operands[0].ends_with(".js")) {
        options.script = operands[next++];
    }
    if (next < operands.size()) {
        options.outline = operands[next++];
        options.hasOutline = true;
    }
    options.args.assign(operands.begin() + static_cast<std::ptrdiff_t>(next), operands.end());
    return {};
}

} // namespace

int RunKvScript(const std::vector<std::string>& arguments, int in, int out) {
    Options options;
    if (std::string wrong = Parse(arguments, options); !wrong.empty())
        return UsageError(wrong);
    if (options.help) {
        if (int error = kvtool::WriteAll(out, kUsage))
            return Failed("standard output", std::strerror(error));
        return kExitOk;
    }

    // Every text is read before any runs, so a missing file costs no output.
    std::vector<QString> texts;
    for (const std::string& text : options.texts)
        texts.push_back(QString::fromStdString(text));
    if (!options.script.empty()) {
        kvtool::TextInput input =
            kvtool::ReadTextInput(options.script, in, kvtool::kMaxTextInputBytes);
        if (!input.error.empty())
            return Failed(options.script == "-" ? "standard input" : options.script, input.error);
        texts.push_back(QString::fromStdString(input.text));
    }

    // The document is made even with no outline given, so the script always has Doc.
    auto doc = std::make_shared<kv_x::COutlDoc>();
    if (options.hasOutline) {
        bool loaded = false;
        doc->loadFile(options.outline, &loaded);
        if (!loaded)
            return Failed(options.outline, doc->LastLoadError());
    }
    QStringList args;
    for (const std::string& arg : options.args)
        args.push_back(QString::fromStdString(arg));
    auto host = std::make_shared<CHost>(out, args);

    scriptnest::CStdErrReporter reporter;
    scriptnest::CSimpleSite site(reporter);
    // Seconds become rounded milliseconds: 0.0015 gives 2 ms; 0 stays 0, which the help text calls
    // no limit.
    site.SetTimeout(std::chrono::milliseconds(std::llround(options.timeoutSeconds * 1000)));
    if (site.Initialize() != scriptnest::kSOk)
        return Failed("kvscript", "the script engine could not be started");
    site.AddObject(QStringLiteral("Doc"), doc);
    site.AddObject(QStringLiteral("Host"), host);
    int code = kExitOk;
    // The -e texts run first, then the script file; a failure reported through get_error ends the
    // loop with the failed exit code.
    for (const QString& text : texts) {
        short failed = 0;
        site.ParseScript(text);
        site.get_error(&failed);
        if (failed != 0) {
            code = kExitFailed;
            break;
        }
    }
    // Output is flushed even after a failed script; a write error replaces the script's code.
    if (int error = host->Flush())
        return Failed("standard output", std::strerror(error));
    return code;
}

} // namespace kvscript
