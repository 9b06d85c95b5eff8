#pragma once

#include "kv_fileio/MemBlock.h"

#include <map>
#include <string>

// The clipboard as the views use it. Between Empty and Close the data set
// with SetData is gathered; Close (or the destructor) hands it over as one
// offer. A clipboard that could not be opened does nothing: its operations
// answer false and give nothing.
class CKVClipboard {
public:
    // The formats an outline exchanges. kText is Windows-1252 text, one
    // byte per character with a closing zero, CR LF between lines.
    enum Format : unsigned {
        kOutlineData = 1, // "OutlineData 1.0 ", an outline block
        kText = 2,
        kRichText = 3,    // offered by rich-text programs; only steers pasting
    };

    virtual ~CKVClipboard() = default;

    virtual bool IsOpen() const = 0;
    // Drops what the clipboard offers.
    virtual bool Empty() = 0;
    // Adds a format to the offer; the clipboard owns the block afterwards.
    virtual bool SetData(Format format, kv_gen::CMemBlock block) = 0;
    // A copy of what the clipboard offers in the format (null for none).
    // kText holds Windows-1252 bytes and a closing zero; a text with
    // characters that code page cannot hold is not given (null), since
    // pasting must refuse them rather than store '?'.
    virtual kv_gen::CMemBlock GetData(Format format) const = 0;
    virtual bool IsAvailable(Format format) const = 0;
    // Hands the gathered offer over; true when there was nothing to do.
    virtual bool Close() = 0;
};

// A clipboard in memory: for tests, and for a program without a display.
class CMemoryClipboard final : public CKVClipboard {
public:
    explicit CMemoryClipboard(bool opened = true) : m_opened(opened) {}

    bool IsOpen() const override { return m_opened; }
    bool Empty() override;
    bool SetData(Format format, kv_gen::CMemBlock block) override;
    kv_gen::CMemBlock GetData(Format format) const override;
    bool IsAvailable(Format format) const override;
    bool Close() override { return true; }

private:
    bool m_opened;
    std::map<Format, kv_gen::CMemBlock> m_data;
};

// A block of Windows-1252 text with its closing zero, and back: the bytes
// up to the first zero (all of them without one).
kv_gen::CMemBlock TextBlock(const std::string& text);
std::string TextOfBlock(const kv_gen::CMemBlock& block);
