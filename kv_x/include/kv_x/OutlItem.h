#pragma once

#include "kv_x/Export.h"
#include "kv_x/HResult.h"
#include "kv_x/LiveObjects.h"

#include <QJSValue>
#include <QObject>
#include <QString>

#include <memory>

namespace kv_x {

class CItemTree;
class COulItems;

// One item of a loaded outline, read-only: what a script sees as an item.
// The item reaches its tree weakly: once a reload or the document's end has
// destroyed the tree, every member fails with kEDisconnected. An item made
// on its own (by program id) belongs to no outline: its record's fields
// fail the same way, it has no parent and no children, and its extraText
// works.
//
// The members named as automation clients call them return a result code
// and fill the out-pointer (kEPointer when it is null); scripts see the
// same names as properties and methods, where a failure throws an Error
// carrying the code in `number`.
class KV_X_API COutlItem : public QObject, private CLiveObject {
    Q_OBJECT
    Q_PROPERTY(QJSValue text READ jsText WRITE jsSetText)
    Q_PROPERTY(QJSValue note READ jsNote WRITE jsSetNote)
    Q_PROPERTY(QJSValue level READ jsLevel)
    Q_PROPERTY(QJSValue checked READ jsChecked WRITE jsSetChecked)
    Q_PROPERTY(QObject* parent READ jsParent)
    Q_PROPERTY(QJSValue childCount READ jsChildCount)
    Q_PROPERTY(QJSValue hasNote READ jsHasNote)
    Q_PROPERTY(QJSValue extraText READ jsExtraText WRITE jsSetExtraText)

public:
    COutlItem(); // belongs to no outline
    COutlItem(std::weak_ptr<CItemTree> tree, uint32_t node);
    ~COutlItem() override;

    // The record's text, from Windows-1252, line breaks as stored.
    HRESULT get_text(QString* pVal) const;
    // Accepted and ignored: the objects never change an outline.
    HRESULT put_text(const QString& value);
    // The note, or "" when the record has none.
    HRESULT get_note(QString* pVal) const;
    HRESULT put_note(const QString& value);
    // 0 for a top-level item, the parent's level + 1 below.
    HRESULT get_level(short* pVal) const;
    HRESULT get_checked(bool* pVal) const;
    HRESULT put_checked(bool value);
    // kSFalse with a null item for a top-level item.
    HRESULT get_parent(std::unique_ptr<COutlItem>* pVal) const;
    // A new collection of the item's children, in order.
    HRESULT getChildren(std::unique_ptr<COulItems>* retval) const;
    HRESULT get_childCount(long* pVal) const;
    // Whether the record keeps a note field, even an empty one.
    HRESULT get_hasNote(bool* pVal) const;
    HRESULT get_extraText(QString* pVal) const;
    HRESULT put_extraText(const QString& value);

    // For scripts only (the engine owns the result): C++ callers use the
    // member above.
    Q_INVOKABLE QObject* getChildren();

private:
    QJSValue jsText() const;
    void jsSetText(const QJSValue&) {}
    QJSValue jsNote() const;
    void jsSetNote(const QJSValue&) {}
    QJSValue jsLevel() const;
    QJSValue jsChecked() const;
    void jsSetChecked(const QJSValue&) {}
    QObject* jsParent() const;
    QJSValue jsChildCount() const;
    QJSValue jsHasNote() const;
    QJSValue jsExtraText() const;
    void jsSetExtraText(const QJSValue& value);

    std::weak_ptr<CItemTree> m_tree;
    uint32_t m_node = 0;
    bool m_inTree = false;                       // made for an item of a loaded outline
    QString m_ownExtraText = QStringLiteral(""); // an item on its own keeps it here
};

} // namespace kv_x
