/*
 * A multi-line text as a vector of owned CTextLine paragraphs. Edits go through Insert and Erase,
 * which report allocation failure as std::bad_alloc, and every changed paragraph is put in
 * m_dirtyLines. Rewrap wraps only those paragraphs unless no display count is known yet. Input
 * text breaks at CR or CRLF, and GetRange joins paragraphs with CRLF. Positions convert between
 * (column, paragraph) and (column, display line) by summing per-paragraph display line counts.
 */
#include "TextCtrl.h"

#include "FindInString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

CTextCtrl::~CTextCtrl() = default;

void CTextCtrl::Append(CTextLine& line, const char* bytes, int32_t count) {
    Insert(line, line.GetLength(), bytes, count);
}

void CTextCtrl::Erase(CTextLine& line, int32_t pos, int32_t count) {
    if (count > 0)
        line.Replace(pos, count, nullptr, 0); // shrinking never allocates
}

// A nonzero Replace result becomes an exception, and a count of 0 does nothing.
void CTextCtrl::Insert(CTextLine& line, int32_t pos, const char* bytes, int32_t count) {
    if (count > 0 && line.Replace(pos, 0, bytes, count) != 0)
        throw std::bad_alloc();
}

// Clamp needs at least one line, since GetLineCount() - 1 must not be below 0, so each edit starts
// here.
void CTextCtrl::EnsureLine() {
    if (m_lines.empty())
        InsertLine(nullptr, 0, -1);
}

TextPos CTextCtrl::Clamp(int32_t line, int32_t col) const {
    TextPos pos;
    pos.line = std::clamp(line, 0, GetLineCount() - 1);
    pos.col = std::clamp(col, 0, GetLineLength(pos.line));
    return pos;
}

// Even empty text leaves exactly one empty line, the state IsEmpty reports.
void CTextCtrl::SetText(std::string_view text) {
    Clear();
    InsertLine(nullptr, 0, -1);
    InsertText(0, 0, text);
}

void CTextCtrl::GetText(kv_gen::_String& out) const {
    out.clear();
    if (m_lines.empty() || IsEmpty())
        return;
    const int32_t last = GetLineCount() - 1;
    GetRange(0, 0, last, GetLineLength(last), out);
}

kv_gen::_String CTextCtrl::GetText() const {
    kv_gen::_String text;
    GetText(text);
    return text;
}

// The ends are clamped and ordered, so either order works. Lines "ab" and "cd" with range (0,1) to
// (1,1) give "b\r\nc".
void CTextCtrl::GetRange(int32_t lineA, int32_t colA, int32_t lineB, int32_t colB,
                         kv_gen::_String& out) const {
    out.clear();
    if (m_lines.empty())
        return;
    TextPos a = Clamp(lineA, colA);
    TextPos b = Clamp(lineB, colB);
    if (b.line < a.line || (b.line == a.line && b.col < a.col))
        std::swap(a, b);
    // Returns an empty view when to is not past from, so an empty line's data is never offset.
    auto bytes = [this](int32_t line, int32_t from, int32_t to) {
        const char* data = GetLine(line)->GetData();
        return to > from ? std::string_view(data + from, static_cast<size_t>(to - from))
                         : std::string_view();
    };
    if (a.line == b.line) {
        out.append(bytes(a.line, a.col, b.col));
        return;
    }
    out.append(bytes(a.line, a.col, GetLineLength(a.line)));
    for (int32_t line = a.line + 1; line <= b.line; ++line) {
        out.append("\r\n");
        out.append(bytes(line, 0, line == b.line ? b.col : GetLineLength(line)));
    }
}

// A negative length means measure with strlen, and null counts as 0. A negative or too large index
// appends. Returns the index actually used.
int32_t CTextCtrl::InsertLine(const char* bytes, int32_t length, int32_t index) {
    if (length < 0)
        length = bytes != nullptr ? static_cast<int32_t>(std::strlen(bytes)) : 0;
    auto line = std::make_unique<CTextLine>(bytes, length);
    if (index < 0 || index > GetLineCount())
        index = GetLineCount();
    CTextLine* raw = line.get();
    m_lines.insert(m_lines.begin() + index, std::move(line));
    MarkDirty(raw);
    return index;
}

// The line leaves the dirty list before it is destroyed, so Rewrap never wraps a freed line. An
// out-of-range index is ignored.
void CTextCtrl::DeleteLine(int32_t index) {
    if (index < 0 || index >= GetLineCount())
        return;
    CTextLine* line = GetLine(index);
    std::erase(m_dirtyLines, line);
    m_lines.erase(m_lines.begin() + index);
}

// A display count of 0 makes the next Rewrap wrap every line.
void CTextCtrl::Clear() {
    m_dirtyLines.clear();
    m_lines.clear();
    m_displayLineCount = 0;
}

TextPos CTextCtrl::InsertText(int32_t line, int32_t col, std::string_view text) {
    EnsureLine();
    const TextPos at = Clamp(line, col);
    if (text.empty())
        return at;
    CTextLine* current = GetLine(at.line);
    const int32_t currentLength = current->GetLength();
    // The tail is copied before it is erased from the line, and it is appended again after the
    // last piece.
    const std::string tail(current->GetData() + at.col,
                           static_cast<size_t>(currentLength - at.col));
    Erase(*current, at.col, currentLength - at.col);

    int32_t index = at.line;
    size_t pieceStart = 0;
    bool first = true;
    // The extra pass at i == size emits the final piece. A lone CR breaks a line too, but a LF not
    // after a CR stays in the text.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r')
            continue;
        const char* piece = text.data() + pieceStart;
        const auto pieceLength = static_cast<int32_t>(i - pieceStart);
        if (first) {
            Insert(*current, at.col, piece, pieceLength);
            MarkDirty(current);
            first = false;
        } else {
            // `index` follows the newest line, so each piece goes right below the previous one and
            // the tail lands on the last.
            index = InsertLine(piece, pieceLength, index + 1);
        }
        // A LF right after a CR belongs to the break.
        pieceStart = i + 1;
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
            pieceStart = ++i + 1;
    }
    CTextLine* last = GetLine(index);
    const int32_t before = last->GetLength();
    Append(*last, tail.data(), static_cast<int32_t>(tail.size()));
    return {before, index};
}

// Lines "abc" and "def" with range (0,1) to (1,2) leave the single line "af". Ends may come in
// either order.
void CTextCtrl::DeleteRange(int32_t lineA, int32_t colA, int32_t lineB, int32_t colB) {
    EnsureLine();
    TextPos a = Clamp(lineA, colA);
    TextPos b = Clamp(lineB, colB);
    if (b.line < a.line || (b.line == a.line && b.col < a.col))
        std::swap(a, b);
    CTextLine* first = GetLine(a.line);
    if (a.line == b.line) {
        if (a.col != b.col) {
            Erase(*first, a.col, b.col - a.col);
            MarkDirty(first);
        }
        return;
    }
    CTextLine* lastLine = GetLine(b.line);
    const std::string tail(lastLine->GetData() + b.col,
                           static_cast<size_t>(lastLine->GetLength() - b.col));
    // Deleting from the highest index down keeps the indices still to be deleted valid.
    for (int32_t line = b.line; line > a.line; --line)
        DeleteLine(line);
    Erase(*first, a.col, first->GetLength() - a.col);
    MarkDirty(first);
    Append(*first, tail.data(), static_cast<int32_t>(tail.size()));
}

// The linear search keeps each line in the list once, and null is ignored.
void CTextCtrl::MarkDirty(CTextLine* line) {
    if (line != nullptr &&
        std::find(m_dirtyLines.begin(), m_dirtyLines.end(), line) == m_dirtyLines.end())
        m_dirtyLines.push_back(line);
}

int32_t CTextCtrl::RewrapAll(COutlineDC& dc, const CTextFont& font, int32_t width) {
    m_dirtyLines.clear();
    m_displayLineCount = 0;
    for (auto& line : m_lines) {
        line->Wrap(dc, font, width);
        m_displayLineCount += line->GetDisplayLineCount();
    }
    return m_displayLineCount;
}

// A count of 0 or less means nothing was wrapped since the last Clear, so everything is wrapped.
// Otherwise only dirty lines are wrapped, but the total is summed again over all lines.
int32_t CTextCtrl::Rewrap(COutlineDC& dc, const CTextFont& font, int32_t width) {
    if (m_displayLineCount <= 0)
        return RewrapAll(dc, font, width);
    if (m_lines.empty())
        return 0;
    for (CTextLine* line : m_dirtyLines)
        line->Wrap(dc, font, width);
    m_dirtyLines.clear();
    return CountDisplayLines();
}

int32_t CTextCtrl::CountDisplayLines() {
    m_displayLineCount = 0;
    for (auto& line : m_lines)
        m_displayLineCount += line->GetDisplayLineCount();
    return m_displayLineCount;
}

bool CTextCtrl::LocateDisplayLine(int32_t d, int32_t& paragraph, int32_t& lineInParagraph) const {
    paragraph = 0;
    lineInParagraph = 0;
    if (d < 0)
        return false;
    for (int32_t p = 0; p < GetLineCount(); ++p) {
        const int32_t count = GetLine(p)->GetDisplayLineCount();
        if (d < count) {
            paragraph = p;
            lineInParagraph = d;
            return true;
        }
        d -= count;
    }
    return false;
}

// Returns the display line's length. `bytes` stays null when the line is empty or not found.
int32_t CTextCtrl::GetDisplayLine(int32_t d, const char*& bytes) const {
    bytes = nullptr;
    int32_t paragraph = 0;
    int32_t k = 0;
    if (!LocateDisplayLine(d, paragraph, k))
        return 0;
    const CTextLine* line = GetLine(paragraph);
    const DisplayLine& display = line->GetDisplayLines()[static_cast<size_t>(k)];
    if (display.length > 0)
        bytes = line->GetData() + display.start;
    return display.length;
}

// An unknown display line gives a default position.
TextPos CTextCtrl::DisplayToText(DisplayPos pos) const {
    int32_t paragraph = 0;
    int32_t k = 0;
    if (!LocateDisplayLine(pos.displayLine, paragraph, k))
        return {};
    return {GetLine(paragraph)->DisplayToOffset(pos.col, k), paragraph};
}

// The display line is the sum of the earlier paragraphs' display counts plus the line within this
// paragraph.
DisplayPos CTextCtrl::TextToDisplay(TextPos pos) const {
    if (pos.line < 0 || pos.line >= GetLineCount())
        return {};
    int32_t earlier = 0;
    for (int32_t p = 0; p < pos.line; ++p)
        earlier += GetLine(p)->GetDisplayLineCount();
    int32_t k = 0;
    int32_t col = 0;
    GetLine(pos.line)->OffsetToDisplay(pos.col, k, col);
    return {col, earlier + k};
}

bool CTextCtrl::IsValidTextPos(TextPos pos) const {
    return pos.line >= 0 && pos.line < GetLineCount() && pos.col >= 0 &&
           pos.col <= GetLineLength(pos.line);
}

// A column equal to the display line's length is valid, since it marks the place after its last
// byte.
bool CTextCtrl::IsValidDisplayPos(DisplayPos pos) const {
    if (pos.displayLine < 0 || pos.displayLine >= m_displayLineCount || pos.col < 0)
        return false;
    const char* bytes = nullptr;
    int32_t paragraph = 0;
    int32_t k = 0;
    return LocateDisplayLine(pos.displayLine, paragraph, k) &&
           pos.col <= GetDisplayLine(pos.displayLine, bytes);
}

// False when there are no lines at all, and true only for one empty line.
bool CTextCtrl::IsEmpty() const {
    return m_lines.size() == 1 && m_lines[0]->GetLength() == 0;
}

bool CTextCtrl::Find(std::string_view needle, TextPos start, int32_t flags, bool wrap,
                     TextPos& found) const {
    if (m_lines.empty() || needle.empty())
        return false;
    if (start.line < 0 || (start.line == 0 && start.col < 0))
        start = {};
    start = Clamp(start.line, start.col);
    const bool matchCase = (flags & kFindMatchCase) != 0;
    const bool wholeWord = (flags & kFindWholeWord) != 0;
    const bool up = (flags & kFindUp) != 0;

    std::string haystack;
    // Each call overwrites the one haystack, so the returned view is valid only until the next
    // load.
    auto load = [&](int32_t line) -> std::string_view {
        const CTextLine* text = GetLine(line);
        if (text->GetLength() == 0)
            return {};
        haystack.assign(text->GetData(), static_cast<size_t>(text->GetLength()));
        if (!matchCase)
            MakeUpperCp1252(haystack);
        return haystack;
    };
    // The whole paragraph is searched so that the bytes before the start
    // column still decide whether an occurrence is a whole word.
    int32_t line = start.line;
    int32_t col = start.col;
    const int32_t count = GetLineCount();
    while (true) {
        const int32_t length = GetLineLength(line);
        int32_t hit = -1;
        // A line is searched only when there is room: going down while the column is short of the
        // length, going up while the column is above 0.
        if (up ? col > 0 : col < length) {
            const std::string_view text = load(line);
            hit = up ? FindLastInString(text, needle, wholeWord, col)
                     : FindInStringFrom(text, needle, wholeWord, col);
        }
        if (hit >= 0) {
            found = {hit, line};
            return true;
        }
        if (up) {
            if (--line < 0) {
                if (!wrap)
                    return false;
                wrap = false;
                line = count - 1;
            }
            col = GetLineLength(line);
        } else {
            if (++line >= count) {
                if (!wrap)
                    return false;
                wrap = false;
                line = 0;
            }
            col = 0;
        }
    }
}
