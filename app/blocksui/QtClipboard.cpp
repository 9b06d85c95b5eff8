/*
 * Adapts the program's clipboard interface to QClipboard through one pending QMimeData offer.
 * Empty clears the system clipboard and starts the offer, SetData adds formats to it, and Close
 * hands it over. Reads go straight to the clipboard's current data. With no clipboard, every call
 * fails or returns nothing.
 */
#include "QtClipboard.h"

#include "OutlineMime.h"

#include <QClipboard>
#include <QGuiApplication>

// With no clipboard given and no QGuiApplication, m_clipboard stays null and the object is never
// open.
CQtClipboard::CQtClipboard(QClipboard* clipboard)
    : m_clipboard(clipboard != nullptr ? clipboard
                  : qGuiApp != nullptr  ? QGuiApplication::clipboard()
                                        : nullptr) {}

CQtClipboard::~CQtClipboard() {
    Close();
}

bool CQtClipboard::Empty() {
    if (m_clipboard == nullptr)
        return false;
    m_clipboard->clear();
    m_offer = std::make_unique<QMimeData>();
    return true;
}

bool CQtClipboard::SetData(Format format, kv_gen::CMemBlock block) {
    if (m_clipboard == nullptr || block.IsNull())
        return false;
    // SetData without a prior Empty still starts an offer, but the clipboard is then not cleared
    // first.
    if (!m_offer)
        m_offer = std::make_unique<QMimeData>();
    switch (format) {
    case kOutlineData:
        SetOutlineBlock(*m_offer, block);
        return true;
    case kText:
        SetOutlineText(*m_offer, TextOfBlock(block));
        return true;
    case kRichText:
        // Never produced: its presence only steers pasting.
        return false;
    }
    return false;
}

kv_gen::CMemBlock CQtClipboard::GetData(Format format) const {
    if (m_clipboard == nullptr)
        return {};
    const QMimeData* mime = m_clipboard->mimeData();
    switch (format) {
    case kOutlineData:
        return OutlineBlockOf(mime);
    case kText: {
        std::string text;
        return PlainTextOf(mime, text) ? TextBlock(text) : kv_gen::CMemBlock();
    }
    case kRichText:
        return {};
    }
    return {};
}

bool CQtClipboard::IsAvailable(Format format) const {
    if (m_clipboard == nullptr)
        return false;
    const QMimeData* mime = m_clipboard->mimeData();
    switch (format) {
    case kOutlineData:
        return HasOutlineBlock(mime);
    case kText:
        return HasPlainText(mime);
    case kRichText:
        return HasRichText(mime);
    }
    return false;
}

bool CQtClipboard::Close() {
    if (m_clipboard == nullptr)
        return true;
    // release hands ownership to QClipboard and empties m_offer, so a second Close, or the
    // destructor after Close, publishes nothing again.
    if (m_offer)
        m_clipboard->setMimeData(m_offer.release());
    return true;
}
