/*
 * Lists the library's three classes with their identities and builds objects of the creatable ones
 * on request. CreateObject walks kClasses in order and skips any entry not marked creatable. It
 * compares the requested id, ignoring letter case, with each entry's versioned program id,
 * version-independent program id and class id. The first match picks which object to build.
 */
#include "kv_x/ClassTable.h"

#include "kv_x/OutlDoc.h"
#include "kv_x/OutlItem.h"

#include <QString>

#include <array>

namespace kv_x {
namespace {

// OulItems is the only entry with creatable false, so CreateObject never builds a collection:
// "kv_x.oulitems" gives null.
constexpr std::array<TClassEntry, 3> kClasses{{
    {"OutlDoc", "{A4755D1D-7C93-11D6-9725-0080AD007EAF}", "Kv_x.OutlDoc.1", "Kv_x.OutlDoc", true},
    {"OutlItem", "{A4755D1F-7C93-11D6-9725-0080AD007EAF}", "Kv_x.OutlItem.1", "Kv_x.OutlItem",
     true},
    {"OulItems", "{0BDAB2C4-7C9D-11D6-9725-0080AD007EAF}", "Kv_x.OulItems.1", "Kv_x.OulItems",
     false},
}};

// Both sides are decoded from UTF-8 and compared with Qt::CaseInsensitive, so "KV_X.OUTLDOC.1"
// matches "Kv_x.OutlDoc.1". A class id matches only with its braces, since the table keeps them.
bool SameLetters(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const TClassEntry> ClassTable() {
    return kClasses;
}

std::unique_ptr<QObject> CreateObject(std::string_view id) {
    for (const TClassEntry& entry : kClasses) {
        // Program ids are matched as registry keys are: letter case aside.
        if (!entry.creatable ||
            !(SameLetters(id, entry.progId) || SameLetters(id, entry.versionIndependentProgId) ||
              SameLetters(id, entry.classId)))
            continue;
        // Only two entries are creatable, so a match that is not OutlDoc must be OutlItem.
        if (std::string_view(entry.name) == "OutlDoc")
            return std::make_unique<COutlDoc>();
        return std::make_unique<COutlItem>();
    }
    return nullptr;
}

} // namespace kv_x
