/*
 * Reads one item's fields from its node in the shared tree, locking the weak pointer afresh on
 * each call, so a reload or the document's end turns every member into kEDisconnected. An item of
 * no tree takes a fallback in each member: it fails, reports nothing, or uses its own storage.
 * put_text, put_note and put_checked accept and drop their values. extraText is written into the
 * tree node, so every item object over that node shares it. The script side wraps each getter
 * through Read, which throws failure codes as errors.
 */
#include "kv_x/OutlItem.h"

#include "ItemTree.h"
#include "ScriptValues.h"
#include "kv_x/OulItems.h"

#include "kv_fileio/CodePage.h"

namespace kv_x {
namespace {

// Record text is stored as Windows-1252 bytes, so it goes to UTF-8 first and then to QString.
QString FromStored(const std::string& bytes) {
    return QString::fromStdString(kv_gen::Cp1252ToUtf8(bytes));
}

} // namespace

COutlItem::COutlItem() = default;

COutlItem::COutlItem(std::weak_ptr<CItemTree> tree, uint32_t node)
    : m_tree(std::move(tree)), m_node(node), m_inTree(true) {}

COutlItem::~COutlItem() = default;

// Runs `read` on the item's node while its tree lives; kEDisconnected when
// the item has no node (any more).
#define KV_X_WITH_NODE(pVal, read)                                                                 \
    do {                                                                                           \
        if ((pVal) == nullptr)                                                                     \
            return kEPointer;                                                                      \
        std::shared_ptr<CItemTree> tree = m_inTree ? m_tree.lock() : nullptr;                      \
        if (!tree)                                                                                 \
            return kEDisconnected;                                                                 \
        const CItemNode& node = tree->Node(m_node);                                                \
        read;                                                                                      \
        return kSOk;                                                                               \
    } while (0)

// The macro checks the out-pointer and then holds the locked tree for the whole read. An item of
// no tree gets a null tree there and fails with kEDisconnected.
HRESULT COutlItem::get_text(QString* pVal) const {
    KV_X_WITH_NODE(pVal, *pVal = FromStored(node.item.text));
}

HRESULT COutlItem::put_text(const QString&) {
    return kSOk;
}

HRESULT COutlItem::get_note(QString* pVal) const {
    // A record without a note mark reads as "" whatever item.note holds.
    KV_X_WITH_NODE(pVal, *pVal = node.hasNote ? FromStored(node.item.note) : QStringLiteral(""));
}

HRESULT COutlItem::put_note(const QString&) {
    return kSOk;
}

HRESULT COutlItem::get_level(short* pVal) const {
    // The level is the one the tree construction recomputed from the parent chain, not the raw
    // file value.
    KV_X_WITH_NODE(pVal, *pVal = static_cast<short>(node.item.level));
}

HRESULT COutlItem::get_checked(bool* pVal) const {
    KV_X_WITH_NODE(pVal, *pVal = node.item.checked);
}

HRESULT COutlItem::put_checked(bool) {
    return kSOk;
}

HRESULT COutlItem::get_hasNote(bool* pVal) const {
    KV_X_WITH_NODE(pVal, *pVal = node.hasNote);
}

// Unlike the field getters, an item of no tree answers kSFalse with a null parent, as a top-level
// item does. Each call makes a new item object over the same weak tree.
HRESULT COutlItem::get_parent(std::unique_ptr<COutlItem>* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    pVal->reset();
    if (!m_inTree)
        return kSFalse;
    std::shared_ptr<CItemTree> tree = m_tree.lock();
    if (!tree)
        return kEDisconnected;
    const uint32_t parent = tree->Node(m_node).parent;
    if (parent == CItemTree::kRoot)
        return kSFalse;
    *pVal = std::make_unique<COutlItem>(m_tree, parent);
    return kSOk;
}

HRESULT COutlItem::getChildren(std::unique_ptr<COulItems>* retval) const {
    if (retval == nullptr)
        return kEPointer;
    if (!m_inTree) {
        *retval = std::make_unique<COulItems>();
        return kSOk;
    }
    // expired() is enough here, since no node is read: the new collection locks the tree itself on
    // each call.
    if (m_tree.expired())
        return kEDisconnected;
    *retval = std::make_unique<COulItems>(m_tree, m_node);
    return kSOk;
}

HRESULT COutlItem::get_childCount(long* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    // This is answered before the macro, which would fail with kEDisconnected for an item of no
    // tree.
    if (!m_inTree) {
        *pVal = 0;
        return kSOk;
    }
    KV_X_WITH_NODE(pVal, *pVal = static_cast<long>(node.children.size()));
}

HRESULT COutlItem::get_extraText(QString* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    // An item of no tree reads its own copy, so two such items never share extraText.
    if (!m_inTree) {
        *pVal = m_ownExtraText;
        return kSOk;
    }
    KV_X_WITH_NODE(pVal, *pVal = node.extraText);
}

HRESULT COutlItem::put_extraText(const QString& value) {
    // Each item object of no tree keeps its value in m_ownExtraText.
    if (!m_inTree) {
        m_ownExtraText = value;
        return kSOk;
    }
    std::shared_ptr<CItemTree> tree = m_tree.lock();
    if (!tree)
        return kEDisconnected;
    // Kept with the tree's item, so that every handle on the item sees it.
    tree->Node(m_node).extraText = value;
    return kSOk;
}

#undef KV_X_WITH_NODE

// The script side: the same members, a failure thrown as an Error.
template <typename T, typename Get> QJSValue Read(const QObject* self, Get&& get) {
    // The value starts zeroed and is converted by type. A bool becomes 1 or 0 through ScriptBool,
    // a QString passes as is, and other numbers go through int: level 2 reads as 2.
    T value{};
    if (HRESULT hr = get(&value); Failed(hr))
        return ThrowResult(self, hr);
    if constexpr (std::is_same_v<T, bool>)
        return ScriptBool(value);
    else if constexpr (std::is_same_v<T, QString>)
        return QJSValue(value);
    else
        return QJSValue(static_cast<int>(value));
}

QJSValue COutlItem::jsText() const {
    return Read<QString>(this, [&](QString* v) { return get_text(v); });
}
QJSValue COutlItem::jsNote() const {
    return Read<QString>(this, [&](QString* v) { return get_note(v); });
}
QJSValue COutlItem::jsLevel() const {
    return Read<short>(this, [&](short* v) { return get_level(v); });
}
QJSValue COutlItem::jsChecked() const {
    return Read<bool>(this, [&](bool* v) { return get_checked(v); });
}
QJSValue COutlItem::jsChildCount() const {
    return Read<long>(this, [&](long* v) { return get_childCount(v); });
}
QJSValue COutlItem::jsHasNote() const {
    return Read<bool>(this, [&](bool* v) { return get_hasNote(v); });
}
QJSValue COutlItem::jsExtraText() const {
    return Read<QString>(this, [&](QString* v) { return get_extraText(v); });
}

// Any script value is turned into a string first: the number 5 is stored as "5".
void COutlItem::jsSetExtraText(const QJSValue& value) {
    if (HRESULT hr = put_extraText(value.toString()); Failed(hr))
        ThrowResult(this, hr);
}

// A top-level item yields kSFalse, which is not a failure, so the script gets null instead of an
// error.
QObject* COutlItem::jsParent() const {
    std::unique_ptr<COutlItem> parent;
    if (HRESULT hr = get_parent(&parent); Failed(hr)) {
        ThrowResult(this, hr);
        return nullptr;
    }
    return parent ? ToScript(std::move(parent)) : nullptr;
}

QObject* COutlItem::getChildren() {
    std::unique_ptr<COulItems> children;
    if (HRESULT hr = getChildren(&children); Failed(hr)) {
        ThrowResult(this, hr);
        return nullptr;
    }
    return ToScript(std::move(children));
}

} // namespace kv_x
