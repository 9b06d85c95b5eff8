#pragma once

#include "PasteParagraph.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small reader of RTF for pasting formatted text as outline items: it
// keeps the paragraphs, their text and their left indent, and nothing else.
//
// Paragraphs end at \par (and \sect, \page, \row). A paragraph's indent is
// its \li (or \lin) in twips when it ends; \pard resets it to 0, and a group
// restores what it changed. \line is a line break inside the paragraph
// ("\r\n", as Shift+Enter makes inside an item). Text comes from plain
// bytes, \'hh escapes and \uN (whose fallback of \ucN characters, default 1,
// is skipped); \tab and \cell are tabs; zero-width and direction marks are
// dropped (IsInvisibleFormatChar). Font, colour and style tables,
// document information, pictures, objects, field instructions, list number
// texts, hidden text and every {\* ...} destination are skipped. Paragraphs
// without text are left out; line breaks at a paragraph's start or end are
// dropped.
//
// The bytes come from outside: every length is checked, groups nest at most
// kMaxDepth deep and the text is capped. Text that Windows-1252 cannot hold,
// a code page other than Windows-1252 for bytes above 0x7F, input that does
// not start with "{\rtf", too deep nesting or too much text fail the read
// with a message for the user; nothing is ever stored as '?'. Input that
// ends early (a truncated clipboard) gives the paragraphs read up to there.
class CRtfReader {
public:
    static constexpr size_t kMaxDepth = 256;
    static constexpr size_t kMaxTextBytes = size_t{16} << 20;
    static constexpr size_t kMaxParagraphs = size_t{1} << 20;

    // True with the paragraphs in `paragraphs` (replaced); false with
    // Error() set and `paragraphs` empty.
    bool Read(std::string_view rtf, std::vector<TIndentedParagraph>& paragraphs);
    const std::string& Error() const { return m_error; }

private:
    // What a group saves and restores.
    struct TState {
        int32_t leftIndent = 0;
        int fallbackChars = 1; // \uc
        bool skip = false;     // inside a destination whose text is not shown
        bool hidden = false;   // \v
    };

    enum class EStep { kGo, kEnd, kFail };

    EStep ControlWord();
    EStep ControlSymbol();
    EStep Word(std::string_view name, bool hasParam, int32_t param);
    EStep Byte(unsigned char byte);
    EStep Unicode(int32_t codeUnit);
    EStep Append(std::string_view bytes);
    EStep EndParagraph();
    EStep Fail(const char* message);
    bool Shown() const { return !m_stack.back().skip && !m_stack.back().hidden; }
    // One character of a \u fallback is swallowed; true when it was.
    bool SwallowFallback();

    std::string_view m_in;
    size_t m_pos = 0;
    std::vector<TState> m_stack;
    std::vector<TIndentedParagraph>* m_out = nullptr;
    std::string m_text;
    size_t m_totalBytes = 0;
    int m_fallbackLeft = 0;
    int m_codePage = 1252;
    bool m_groupStart = false; // the next token is the first of its group
    bool m_starred = false;    // that group began with \*
    std::string m_error;
};
