/*
 * Keeps the program's user-visible texts in one constant table sorted by id and finds them by
 * binary search. A compile-time check guards the order that the search depends on.
 * ProgramStringOrEmpty wraps ProgramString for callers that want a std::string.
 */
#include "ProgramStrings.h"

#include <algorithm>
#include <iterator>

namespace {

// The text points at a string literal, so a pointer returned by ProgramString stays valid for the
// whole run.
struct TStringEntry {
    unsigned id;
    const char* text;
};

// Sorted by id, so that a lookup is a binary search.
constexpr TStringEntry kStrings[] = {
    {151, "The file name %s already exists. Overwrite the existing file?"},
    {155, "Filing Cabinet"},
    {172, "The conflicts folder holds outlines that were changed on both the desktop and Palm. "
          "Move the outline out of the conflicts folder to edit it."},
    {173, "Please enter a valid file name"},
    {177, "Maximum count of categories is reached! Please change the outline category before to save it as handheld outlne!"},
    {190, "Select a Starting Directory"},
    {192, "An unknown database error!"},
    {196, "Create node"},
    {197, "Delete node"},
    {198, "Outdent node"},
    {199, "Indent node"},
    {208, "Please restart the Kelvora in order the new font to be applied to the file fiew!"},
    {217, "Move up"},
    {218, "Move down"},
    {219, "Check/Uncheck node"},
    {220, "Expand/Collapse node"},
    {221, "Create note"},
    {222, "Delete note"},
    {223, "Create picture"},
    {224, "Delete picture"},
    {225, "Drag and Drop"},
    {226, "Copy to Filing Cabinet"},
    {227, "Cut to Filing Cabinet"},
    {228, "Delete all checked items"},
    {229, "Uncheck all checked items"},
    {230, "You can not join an item that has sub-items"},
    {245, "Insert date"},
    {246, "Insert time"},
    {247, "All selected items will be deleted. Are you sure?"},
    {249, "Numeric"},
    {250, "Alphabetic"},
    {251, "Legal"},
    {252, "Roman"},
    {253, "Mixed"},
    {255, "Custom..."},
    {256, "Please select a line numbers scheme!"},
    {257, "Numeric (1, 2, 3)"},
    {258, "Alpha Uppercase (A, B, C)"},
    {259, "Alpha Lowercase (a, b, c)"},
    {260, "Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)"},
    {261, "Roman Uppercase (I, II, III)"},
    {262, "Roman Lowercase (i, ii, iii)"},
    {263, "None"},
    {267, "None"},
    {268, "cut nodes"},
    {269, "paste nodes"},
    {272, "Handheld Outlines section"},
    {273, "Desktop Outlines section"},
    {8607, "Export to outline document"},
    {8608, "Export to bullet list document"},
    {8615, "&Undo %s\tCtrl+Z"},
    {8616, "&Redo %s\tCtrl+Y"},
    {8617, "&Undo\tCtrl+Z"},
    {8618, "&Redo\tCtrl+Y"},
    {8619, "Unknown"},
    {8620, "Paste"},
    {8621, "Delete Selection"},
    {8622, "Cut"},
    {8623, "Delete"},
    {8624, "Typing"},
    {8625, "Backspace"},
    {8627, "Drag And Drop"},
    {8628, "Replace"},
    {61699, "Save changes to %1?"},
};

// Fails the build when an entry is added out of order, since lower_bound needs sorted input; equal
// neighbouring ids still pass, and a lookup then returns the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const TStringEntry& a, const TStringEntry& b) {
                                 return a.id < b.id;
                             }),
              "the string table must stay sorted by id");

} // namespace

const char* ProgramString(unsigned id) {
    const auto* end = std::end(kStrings);
    // lower_bound stops at the first entry whose id is not below `id`: for 8615 that is entry
    // 8615, a hit; for 200 it is entry 208, whose id differs, so the result is null; an id above
    // 61699 reaches the end and also gives null.
    const auto* it =
        std::lower_bound(std::begin(kStrings), end, id,
                         [](const TStringEntry& e, unsigned key) { return e.id < key; });
    return it != end && it->id == id ? it->text : nullptr;
}

std::string ProgramStringOrEmpty(unsigned id) {
    // Null is checked first because constructing a std::string from a null pointer is undefined.
    const char* text = ProgramString(id);
    return text != nullptr ? text : "";
}
