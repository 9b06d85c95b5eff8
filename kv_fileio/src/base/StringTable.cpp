/*
 * Holds the library's fixed message texts in a table sorted by id and finds a text by binary
 * search. Ids the table does not contain give null.
 */
#include "kv_fileio/StringTable.h"

#include <algorithm>
#include <iterator>

namespace kv_gen {
namespace {

struct Entry {
    unsigned id;
    const char* text;
};

// Sorted by id.
constexpr Entry kEntries[] = {
    {kStrDbVersionNewer,
     "The db version is newer than your application. Please update your application!"},
    {kStrMissingNewRecordId, "Missing new record identifier"},
    {kStrMissingEndRecordId, "Missing end record identifier"},
    {kStrFileReadError, "File IO read error"},
    {kStrFileWriteError, "File IO write error"},
    {kStrFileIO, "File IO"},
    {kStrOutOfMemory, "Out of memory"},
    {kStrHeaderSizeTooSmall, "The default header size is less than the Header object"},
    {kStrBadCheckCode, "The db check code is different. This is not a .kvo file. Perhaps you "
                       "renamed it from a .kvo.pdb file? That won't work. "},
    {kStrRecordedHeaderTooBig, "The recorded header size is bigger than the default header size"},
    {kStrDataCorruption, "Data corruption error"},
    {kStrDataNotFound, "Data class not found error"},
    {kStrDataBufferOverflow, "Data buffer overflow error"},
    {kStrUnknownData, "Unknown data error"},
    {kStrNoFreeCategoryId, "The KV did not find any free category ID"},
    {kStrHeaderSizeChanged, "The header size is changed, but the db version not"},
    {kStrMaxCategories, "The max amount of categories is 16"},
};

} // namespace

// lower_bound finds the first entry whose id is not below the wanted one. Only an exact match
// counts, so an id that falls between two entries or lies past the last one gives null. The search
// depends on kEntries staying in ascending id order whenever entries are added.
const char* LibraryStringText(unsigned id) {
    auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                               [](const Entry& e, unsigned want) { return e.id < want; });
    return it != std::end(kEntries) && it->id == id ? it->text : nullptr;
}

} // namespace kv_gen
