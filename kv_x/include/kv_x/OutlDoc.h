#pragma once

#include "kv_x/Export.h"
#include "kv_x/HResult.h"
#include "kv_x/LiveObjects.h"

#include <QJSValue>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace kv_x {

class CItemTree;
class COulItems;

// A document over one outline file, read-only: loadFile reads the file into
// a tree of items, getChildren hands out its top-level items. The file is
// never written, not even to bring an older layout up to date, and not held
// open after the load.
class KV_X_API COutlDoc : public QObject, private CLiveObject {
    Q_OBJECT
    Q_PROPERTY(QString html READ jsHtml WRITE jsSetHtml)
    Q_PROPERTY(QString exportFolder READ jsExportFolder WRITE jsSetExportFolder)

public:
    COutlDoc();
    ~COutlDoc() override;

    // Replaces the tree with the outline in `fileName` (the file system's
    // bytes, as they are). *pVal is true when the file was read whole; on
    // any failure the tree is empty. Items and collections of the previous
    // tree fail from now on. kSOk either way.
    HRESULT loadFile(const std::string& fileName, bool* pVal);
    // A new collection of the top-level items; empty before any load.
    HRESULT getChildren(std::unique_ptr<COulItems>* retval) const;
    // Stored and given back, nothing more; null until set.
    HRESULT get_html(QString* pVal) const;
    HRESULT put_html(const QString& value);
    HRESULT get_exportFolder(QString* pVal) const;
    HRESULT put_exportFolder(const QString& value);

    // Why the last load failed ("" after a load that succeeded), for a tool
    // to tell its user.
    const std::string& LastLoadError() const { return m_loadError; }

    // For scripts only (the engine owns what they return): C++ callers use
    // the members above. A file name from a script is encoded as the file
    // system expects.
    Q_INVOKABLE QJSValue loadFile(const QString& fileName);
    Q_INVOKABLE QObject* getChildren();

private:
    QString jsHtml() const { return m_html; }
    void jsSetHtml(const QString& value) { m_html = value; }
    QString jsExportFolder() const { return m_exportFolder; }
    void jsSetExportFolder(const QString& value) { m_exportFolder = value; }

    std::shared_ptr<CItemTree> m_tree; // null before the first load
    QString m_html;
    QString m_exportFolder;
    std::string m_loadError;
};

} // namespace kv_x
