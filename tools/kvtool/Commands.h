#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtool {

struct CommandArgs {
    std::vector<std::string> operands;
    std::string title;
    bool hasTitle = false;
    bool json = false;
    bool lossy = false;
    uint64_t seed = 1;
};

// Each returns the process exit code: 0 success, 1 a file that cannot be read
// or written (the message on standard error).
int RunNew(const CommandArgs& args);
int RunDump(const CommandArgs& args);
int RunCheck(const CommandArgs& args);
int RunExportText(const CommandArgs& args);
int RunImportText(const CommandArgs& args);
int RunGen(const CommandArgs& args);

} // namespace kvtool
