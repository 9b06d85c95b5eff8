#pragma once

#include "kv_fileio/MemBlock.h"

#include <QByteArray>
#include <QMimeData>

#include <memory>
#include <string>
#include <string_view>

// Outline data in a QMimeData: the block under "OutlineData 1.0 " (with its
// trailing space), byte for byte, and its text as text/plain. Text crosses
// here between the model's Windows-1252 with CR LF line ends and Qt's
// Unicode with LF line ends.

// A new QMimeData with the block (when not null) and the text (when not
// empty).
std::unique_ptr<QMimeData> NewOutlineMime(const kv_gen::CMemBlock& block, std::string_view text);
void SetOutlineBlock(QMimeData& mime, const kv_gen::CMemBlock& block);
void SetOutlineText(QMimeData& mime, std::string_view cp1252);

bool HasOutlineBlock(const QMimeData* mime);
// The block's bytes; a null block without one.
kv_gen::CMemBlock OutlineBlockOf(const QMimeData* mime);
bool HasPlainText(const QMimeData* mime);
// RTF or HTML: text that the views paste as rich text.
bool HasRichText(const QMimeData* mime);
// The plain text in Windows-1252 with CR LF line ends. False, with `cp1252`
// empty, when there is none or it holds a character that Windows-1252
// cannot hold: pasting refuses it rather than store '?'.
bool PlainTextOf(const QMimeData* mime, std::string& cp1252);
