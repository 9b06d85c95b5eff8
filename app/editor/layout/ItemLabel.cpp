/*
 * Builds an item's number label from its level's numbering scheme. Legal numbering uses the whole
 * ordinal path from the top level; other schemes use the single ordinal.
 */
#include "ItemLabel.h"

#include "OutlineMan.h"

std::string BuildItemLabel(COutlineMan& outline, CTreeNode* item, const TNumberingTable& table) {
    if (item == nullptr)
        return {};
    const int level = item->GetItem().m_level;
    if (level < 0 || level >= kNumberingLevels ||
        table.schemes[static_cast<size_t>(level)] == kSchemeNone)
        return {}; // no ordinal needs bringing up to date
    // For example, a legal item that is the third child of the second top-level item passes a path
    // of two ordinals.
    if (table.schemes[static_cast<size_t>(level)] == kSchemeLegal) {
        const std::vector<int32_t> path = outline.OrdinalPath(item);
        return BuildLabel(table, level, path.data(), static_cast<int>(path.size()));
    }
    const int32_t ordinal = outline.GetOrdinal(item);
    return BuildLabel(table, level, &ordinal, 1);
}
