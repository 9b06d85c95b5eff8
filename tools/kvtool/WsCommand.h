#pragma once

#include "Commands.h"

namespace kvtool {

// kvtool ws: lists and changes the outline folders of one user. Its own
// arguments (folder options, a sub-command and its operands) are parsed
// here; a wrong command line is kExitUsage, a failed operation kExitFailed.
int RunWs(const CommandArgs& args);

// The text of `kvtool ws --help`'s operands.
extern const char* const kWsFoldersHelp;
extern const char* const kWsSubcommandHelp;

} // namespace kvtool
