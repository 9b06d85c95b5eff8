#pragma once

#include <string>
#include <unistd.h>
#include <vector>

namespace kvscript {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // a script failed, or a file could not be read or written
inline constexpr int kExitUsage = 2;

// Runs kvscript on its arguments (the program name first), as bytes:
//   kvscript [-e TEXT]... [--timeout SEC] [SCRIPT.js] [OUTLINE [ARG...]]
// The texts of -e run first, in order, then the script file ("-": standard
// input); the first that fails ends the run. With -e, the first operand is
// the script only when it ends in ".js". The outline is loaded as `Doc`
// before any text runs; without one, `Doc` is an empty document that a
// script may load itself. Script errors and messages go to standard error,
// Host.echo to `out`. Needs a QCoreApplication.
int RunKvScript(const std::vector<std::string>& arguments, int in = STDIN_FILENO,
                int out = STDOUT_FILENO);

} // namespace kvscript
