#pragma once

#include "Commands.h"

namespace kvtool {

// kvtool palm-setup DIR --user NAME[:ID[:FOLDER[:profile]]]... [--library
// NAME] [--from DIR]: puts this account into palm mode with the stand-in
// user libraries.
int RunPalmSetup(const CommandArgs& args);
// kvtool users [--desktop DIR] [--activate NAME]: the users as the program
// sees them; activating one makes its folders and category file and
// remembers it.
int RunUsers(const CommandArgs& args);

extern const char* const kPalmSetupHelp;
extern const char* const kUsersHelp;

} // namespace kvtool
