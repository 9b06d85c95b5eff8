/*
 * A document that owns the current item tree through a shared pointer. loadFile swaps in a new
 * tree and turns any exception into m_loadError and a false result. getChildren hands out a
 * collection that reaches the tree weakly. html and exportFolder are plain stored strings. The
 * script overloads convert the file name and throw failure codes as errors.
 */
#include "kv_x/OutlDoc.h"

#include "ItemTree.h"
#include "ScriptValues.h"
#include "kv_x/OulItems.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/OsError.h"

#include <QFile>

#include <exception>
#include <new>

namespace kv_x {
namespace {

// The library's message, with the system's sentence for a file error.
std::string Describe(kv_gen::CException* e) {
    // A null description counts as empty, and an empty one becomes "Unknown exception".
    std::string message = e->GetDescription() != nullptr ? e->GetDescription() : "";
    if (message.empty())
        message = "Unknown exception";
    // A file exception also gets the system's sentence for its OS error in parentheses, unless
    // that sentence is null or the same as the message.
    if (auto* file = dynamic_cast<kv_gen::CFileException*>(e)) {
        if (const char* text = kv_gen::Win32MessageText(file->GetOsError());
            text != nullptr && message != text)
            message += std::string(" (") + text + ")";
    }
    return message;
}

} // namespace

COutlDoc::COutlDoc() = default;
COutlDoc::~COutlDoc() = default;

// Only a null pVal fails, and then the current tree is left untouched.
HRESULT COutlDoc::loadFile(const std::string& fileName, bool* pVal) {
    if (pVal == nullptr)
        return kEPointer;
    // The old tree goes first: a failed load leaves an empty one, never the
    // previous outline.
    m_tree = std::make_shared<CItemTree>();
    // Cleared first so that a successful load leaves it "".
    m_loadError.clear();
    try {
        // Replacing m_tree drops the document's ownership of the old tree, so weak pointers held
        // by earlier items and collections expire. If Load throws, the empty tree from above
        // stays, and getChildren then gives an empty collection of that tree.
        m_tree = CItemTree::Load(fileName);
    } catch (kv_gen::CException* e) {
        // The library throws by pointer; owner takes the pointer for the length of this handler.
        kv_gen::ExceptionPtr owner(e);
        m_loadError = Describe(e);
    } catch (const std::bad_alloc&) {
        m_loadError = "Out of memory";
    } catch (const std::exception& e) {
        m_loadError = e.what();
    }
    *pVal = m_loadError.empty();
    return kSOk;
}

// Before any load m_tree is null and the collection has no tree (Count 0). After any load, even a
// failed one, the collection belongs to that tree.
HRESULT COutlDoc::getChildren(std::unique_ptr<COulItems>* retval) const {
    if (retval == nullptr)
        return kEPointer;
    *retval = m_tree ? std::make_unique<COulItems>(m_tree, CItemTree::kRoot)
                     : std::make_unique<COulItems>();
    return kSOk;
}

HRESULT COutlDoc::get_html(QString* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    *pVal = m_html;
    return kSOk;
}

HRESULT COutlDoc::put_html(const QString& value) {
    m_html = value;
    return kSOk;
}

HRESULT COutlDoc::get_exportFolder(QString* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    *pVal = m_exportFolder;
    return kSOk;
}

HRESULT COutlDoc::put_exportFolder(const QString& value) {
    m_exportFolder = value;
    return kSOk;
}

QJSValue COutlDoc::loadFile(const QString& fileName) {
    bool loaded = false;
    // Converts the script's string to the file system's 8-bit encoding before it reaches the
    // byte-based loadFile.
    const QByteArray bytes = QFile::encodeName(fileName);
    if (HRESULT hr = loadFile(bytes.toStdString(), &loaded); Failed(hr))
        return ThrowResult(this, hr);
    // The script sees 1 or 0, not true or false.
    return ScriptBool(loaded);
}

QObject* COutlDoc::getChildren() {
    std::unique_ptr<COulItems> children;
    if (HRESULT hr = getChildren(&children); Failed(hr)) {
        ThrowResult(this, hr);
        return nullptr;
    }
    return ToScript(std::move(children));
}

} // namespace kv_x
