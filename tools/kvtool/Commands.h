#pragma once

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvtool {

// Exit codes: success; a file that cannot be read or written, or any other
// failure (the message on standard error); a command line that is wrong.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CommandArgs {
    std::vector<std::string> operands;
    std::string title; // UTF-8, as the shell gives it
    bool hasTitle = false;
    bool json = false;
    bool lossy = false;
    bool bullets = false;
    bool notes = false;
    bool byIndent = false;
    uint64_t seed = 1;
    // Standard input ("-" as a text input) and where results are printed.
    int in = STDIN_FILENO;
    int out = STDOUT_FILENO;
};

// Each returns an exit code above; none lets an exception out. Read-only
// commands never write to the files they read.
int RunNew(const CommandArgs& args);
int RunDump(const CommandArgs& args);
int RunCheck(const CommandArgs& args);
int RunExportText(const CommandArgs& args);
int RunImportText(const CommandArgs& args);
int RunGen(const CommandArgs& args);
int RunExportDocx(const CommandArgs& args);
int RunImportDocx(const CommandArgs& args);

} // namespace kvtool
