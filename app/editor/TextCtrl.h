#pragma once

#include "TextLine.h"

#include "kv_fileio/String.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class COutlineDC;
class CTextFont;

// A position for editing: byte `col` of paragraph `line`.
struct TextPos {
    int32_t col = 0;
    int32_t line = 0;
    bool operator==(const TextPos&) const = default;
};

// A position for drawing: byte `col` of display line `displayLine`, counted
// from the item's first paragraph.
struct DisplayPos {
    int32_t col = 0;
    int32_t displayLine = 0;
    bool operator==(const DisplayPos&) const = default;
};

// Flags of CTextCtrl::Find.
inline constexpr int32_t kFindMatchCase = 0x01;
inline constexpr int32_t kFindWholeWord = 0x02;
inline constexpr int32_t kFindUp = 0x10;

// The text of one item: paragraphs split at CR (a CR LF pair is one break),
// each wrapped into display lines. Editing marks paragraphs dirty; Rewrap
// wraps only those. Positions out of range are pulled into range, so a bad
// position edits the nearest valid place instead of memory it does not own.
class CTextCtrl {
public:
    CTextCtrl() = default;
    virtual ~CTextCtrl();
    CTextCtrl(const CTextCtrl&) = delete;
    CTextCtrl& operator=(const CTextCtrl&) = delete;
    CTextCtrl(CTextCtrl&&) = default;
    CTextCtrl& operator=(CTextCtrl&&) = default;

    void SetText(std::string_view text);
    // Paragraphs joined by CR LF; "" for an empty item.
    void GetText(kv_gen::_String& out) const;
    kv_gen::_String GetText() const;
    // The bytes between two positions, paragraphs joined by CR LF.
    void GetRange(int32_t lineA, int32_t colA, int32_t lineB, int32_t colB,
                  kv_gen::_String& out) const;

    // A new paragraph of `length` bytes (-1: up to the NUL) at `index`
    // (-1: at the end); marked dirty. Returns its index.
    int32_t InsertLine(const char* bytes, int32_t length, int32_t index);
    void DeleteLine(int32_t index);
    void Clear();

    // Inserts text that may hold line breaks; returns the position just
    // after it. A lone LF is ordinary text.
    TextPos InsertText(int32_t line, int32_t col, std::string_view text);
    // Deletes between two positions (in either order), joining paragraphs.
    void DeleteRange(int32_t lineA, int32_t colA, int32_t lineB, int32_t colB);
    void MarkDirty(CTextLine* line);

    // Wraps every paragraph; returns the display-line count.
    int32_t RewrapAll(COutlineDC& dc, const CTextFont& font, int32_t width);
    // Wraps the dirty paragraphs only (all when never wrapped); returns the count.
    int32_t Rewrap(COutlineDC& dc, const CTextFont& font, int32_t width);
    int32_t CountDisplayLines();
    int32_t GetDisplayLineCount() const { return m_displayLineCount; }

    // Paragraph and display line within it of display line `d`; false when
    // there is no such line.
    bool LocateDisplayLine(int32_t d, int32_t& paragraph, int32_t& lineInParagraph) const;
    // Bytes of display line `d`: their length, `bytes` null for length 0.
    int32_t GetDisplayLine(int32_t d, const char*& bytes) const;
    TextPos DisplayToText(DisplayPos pos) const;
    DisplayPos TextToDisplay(TextPos pos) const;
    bool IsValidTextPos(TextPos pos) const;
    bool IsValidDisplayPos(DisplayPos pos) const;
    // Exactly one paragraph, and it is empty.
    bool IsEmpty() const;

    // Searches for `needle` from `start` (flags kFind*). Downward: from the
    // start column on. Upward: the last occurrence in each paragraph, and in
    // the start paragraph one that starts before the start column. With
    // `wrap` the search goes round the text once. Without kFindMatchCase the
    // text is upper-cased first; the caller upper-cases the needle.
    bool Find(std::string_view needle, TextPos start, int32_t flags, bool wrap,
              TextPos& found) const;

    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
    CTextLine* GetLine(int32_t index) const { return m_lines[static_cast<size_t>(index)].get(); }
    int32_t GetLineLength(int32_t index) const { return GetLine(index)->GetLength(); }
    const std::vector<CTextLine*>& GetDirtyLines() const { return m_dirtyLines; }

private:
    void EnsureLine();
    TextPos Clamp(int32_t line, int32_t col) const;
    static void Append(CTextLine& line, const char* bytes, int32_t count);
    static void Erase(CTextLine& line, int32_t pos, int32_t count);
    static void Insert(CTextLine& line, int32_t pos, const char* bytes, int32_t count);

    std::vector<std::unique_ptr<CTextLine>> m_lines;
    std::vector<CTextLine*> m_dirtyLines;
    int32_t m_displayLineCount = 0;
};
