#pragma once

#include "PasteParagraph.h"

#include <string>
#include <vector>

class QMimeData;

// Formatted text offered by a clipboard or a drop: RTF ("text/rtf" or
// "application/rtf") or HTML ("text/html").
bool HasFormattedText(const QMimeData* mime);

// The formatted text of `mime` as paragraphs with levels (AssignLevels).
// RTF is read first; HTML when there is no RTF or the RTF cannot be read.
// False with `error` set (a message for the user) when there is no
// formatted text or none of it can be read, `paragraphs` then empty. True
// with no paragraphs when the text holds no paragraph with text.
bool ReadFormattedText(const QMimeData* mime, std::vector<TPasteParagraph>& paragraphs,
                       std::string& error);
