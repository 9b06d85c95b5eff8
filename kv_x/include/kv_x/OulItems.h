#pragma once

#include "kv_x/Export.h"
#include "kv_x/HResult.h"
#include "kv_x/LiveObjects.h"

#include <QJSValue>
#include <QObject>

#include <memory>

namespace kv_x {

class CItemTree;
class COutlItem;

// The children of one item, or the top-level items of a document, counted
// from 1. Made only by getChildren. Like an item it reaches its tree
// weakly and fails with kEDisconnected once the tree is gone; a collection
// made before any load is empty and stays valid.
class KV_X_API COulItems : public QObject, private CLiveObject {
    Q_OBJECT
    Q_PROPERTY(QJSValue Count READ jsCount)
    Q_PROPERTY(QJSValue _NewEnum READ jsNewEnum)

public:
    COulItems(); // empty, of no tree
    // The children of `parent` (CItemTree::kRoot: the top-level items).
    COulItems(std::weak_ptr<CItemTree> tree, uint32_t parent);
    ~COulItems() override;

    HRESULT get_Count(long* retval) const;
    // Index 1 to Count; kEInvalidArg (and a null item) outside.
    HRESULT get_Item(long Index, std::unique_ptr<COutlItem>* retval) const;
    // No enumerator: a null result and kEPointer. Walk with Count and Item.
    HRESULT get__NewEnum(QObject** retval) const;

    // For scripts only (the engine owns the result): C++ callers use get_Item.
    Q_INVOKABLE QObject* Item(double Index);

private:
    QJSValue jsCount() const;
    QJSValue jsNewEnum() const;

    std::weak_ptr<CItemTree> m_tree;
    uint32_t m_parent = 0;
    bool m_inTree = false;
};

} // namespace kv_x
