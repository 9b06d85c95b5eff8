/*
 * A collection keeps only a weak tree pointer and a parent index, and rereads the parent's child
 * list on every call. get_Item builds a fresh item over the same weak pointer. Item and jsCount
 * are the script entry points; they turn failure codes into thrown errors.
 */
#include "kv_x/OulItems.h"

#include "ItemTree.h"
#include "ScriptValues.h"
#include "kv_x/OutlItem.h"

#include <cmath>

namespace kv_x {

COulItems::COulItems() = default;

COulItems::COulItems(std::weak_ptr<CItemTree> tree, uint32_t parent)
    : m_tree(std::move(tree)), m_parent(parent), m_inTree(true) {}

COulItems::~COulItems() = default;

HRESULT COulItems::get_Count(long* retval) const {
    if (retval == nullptr)
        return kEPointer;
    // A collection of no tree counts 0 rather than failing; one whose tree has died fails below.
    if (!m_inTree) {
        *retval = 0;
        return kSOk;
    }
    std::shared_ptr<CItemTree> tree = m_tree.lock();
    if (!tree)
        return kEDisconnected;
    *retval = static_cast<long>(tree->Children(m_parent).size());
    return kSOk;
}

HRESULT COulItems::get_Item(long Index, std::unique_ptr<COutlItem>* retval) const {
    if (retval == nullptr)
        return kEPointer;
    retval->reset();
    // A collection of no tree is empty, so every index is out of range.
    if (!m_inTree)
        return kEInvalidArg;
    std::shared_ptr<CItemTree> tree = m_tree.lock();
    if (!tree)
        return kEDisconnected;
    const std::vector<uint32_t>& items = tree->Children(m_parent);
    // With 3 children, Index 3 gives items[2], while 0 or 4 fail. The unsigned cast runs only
    // after Index >= 1 has been checked.
    if (Index < 1 || static_cast<unsigned long>(Index) > items.size())
        return kEInvalidArg;
    *retval = std::make_unique<COutlItem>(m_tree, items[static_cast<size_t>(Index - 1)]);
    return kSOk;
}

// This always fails with kEPointer, with or without an out-pointer.
HRESULT COulItems::get__NewEnum(QObject** retval) const {
    if (retval != nullptr)
        *retval = nullptr;
    return kEPointer;
}

QObject* COulItems::Item(double Index) {
    // A script's number may be anything; only 1..Count names an item, and a
    // fraction is cut toward zero as a whole-number index would be.
    long index = 0;
    // 2.7 becomes 2. NaN, infinities, values below 1 and values from 2^31 up stay 0, which
    // get_Item rejects with kEInvalidArg.
    if (std::isfinite(Index) && Index >= 1 && Index < 2147483648.0)
        index = static_cast<long>(Index);
    std::unique_ptr<COutlItem> item;
    if (HRESULT hr = get_Item(index, &item); Failed(hr)) {
        ThrowResult(this, hr);
        // Scripts get null here too when no engine is attached and nothing was thrown.
        return nullptr;
    }
    return ToScript(std::move(item));
}

QJSValue COulItems::jsCount() const {
    long count = 0;
    if (HRESULT hr = get_Count(&count); Failed(hr))
        return ThrowResult(this, hr);
    return QJSValue(static_cast<int>(count));
}

// In a script, reading _NewEnum always throws the kEPointer error.
QJSValue COulItems::jsNewEnum() const {
    QObject* none = nullptr;
    return ThrowResult(this, get__NewEnum(&none));
}

} // namespace kv_x
