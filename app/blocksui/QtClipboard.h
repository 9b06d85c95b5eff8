#pragma once

#include "KVClipboard.h"

#include <QMimeData>

#include <memory>

class QClipboard;

// The system clipboard through QClipboard. Empty starts a new offer, which
// Close (or the destructor) hands to the clipboard as one QMimeData.
class CQtClipboard final : public CKVClipboard {
public:
    // The application's clipboard when none is given; not opened without one.
    explicit CQtClipboard(QClipboard* clipboard = nullptr);
    ~CQtClipboard() override;
    CQtClipboard(const CQtClipboard&) = delete;
    CQtClipboard& operator=(const CQtClipboard&) = delete;

    bool IsOpen() const override { return m_clipboard != nullptr; }
    bool Empty() override;
    bool SetData(Format format, kv_gen::CMemBlock block) override;
    kv_gen::CMemBlock GetData(Format format) const override;
    bool IsAvailable(Format format) const override;
    bool Close() override;

private:
    QClipboard* m_clipboard;
    std::unique_ptr<QMimeData> m_offer;
};
