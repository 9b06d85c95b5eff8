/*
 * Maps the outline's undo operation types to names from the program's string table, so the base
 * undo history's menu texts can name each step. NameStringId is a plain table lookup, and GetName
 * turns its number into text.
 */
#include "UndoOutlineMan.h"

#include "ProgramStrings.h"

#include <array>

// Out-of-range types get 0 like unnamed ones. Types 23 and 25 are 0 in the table, and types 24, 26
// and 27 share one string number.
unsigned CUndoOutlineMan::NameStringId(int type) {
    // Indexed by type; 0 marks a type without a name.
    static constexpr std::array<unsigned, 34> kNames = {
        8619, 8620, 8621, 8622, 8624, 8625, 245, 8627, 8628, 8623, 246, 196,
        197,  198,  199,  217,  218,  219,  220, 221,  222,  223,  224, 0,
        225,  0,    225,  225,  226,  227,  228, 229,  268,  269,
    };
    if (type < 0 || type >= static_cast<int>(kNames.size()))
        return 0;
    return kNames[static_cast<size_t>(type)];
}

// Fails when the type has no number or the table yields no string for it. Either way `text` is
// emptied.
bool CUndoOutlineMan::GetName(int type, kv_gen::_String& text) const {
    const unsigned id = NameStringId(type);
    const char* name = id != 0 ? ProgramString(id) : nullptr;
    if (name == nullptr) {
        text.clear();
        return false;
    }
    text = name;
    return true;
}
