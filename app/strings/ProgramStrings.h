#pragma once

#include <string>

// The program's string table: user-visible texts by number. The numbers and
// texts are fixed; other parts of the program add their entries to the table
// in ProgramStrings.cpp.

// Numbers of the entries that code names.
enum ProgramStringId : unsigned {
    kStrFileExistsOverwrite = 151,
    kStrFilingCabinet = 155,
    kStrConflictsReadOnly = 172,
    kStrEnterValidFileName = 173,
    kStrCategoriesFullForSave = 177,
    kStrUnknownDatabaseError = 192,
    kStrCannotJoinWithSubItems = 230,
    kStrDeleteSelectedItems = 247,
    kStrSelectLineNumbersScheme = 256,
    kStrUndoMenuNamed = 8615,
    kStrRedoMenuNamed = 8616,
    kStrUndoMenu = 8617,
    kStrRedoMenu = 8618,
    kStrSaveChanges = 61699,
};

// The text of entry `id`, or null when the table has no such entry.
const char* ProgramString(unsigned id);

// The text of entry `id`, or "" when there is none.
std::string ProgramStringOrEmpty(unsigned id);
