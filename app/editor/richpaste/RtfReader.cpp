/*
 * Reads RTF into indented paragraphs in one pass over the bytes. Read walks braces, control words,
 * control symbols and plain bytes. Each '{' pushes a copy of the enclosing group's state and each
 * '}' pops it, so formatting stays local to its group. Text goes through Byte, Unicode and Append
 * into m_text, and EndParagraph moves it to the output with the indent in force at that point.
 * Read resets every member first, so nothing carries over between calls. Any step returning kFail
 * stops the walk and empties the result.
 */
#include "RtfReader.h"

#include "InvisibleChars.h"
#include "kv_fileio/CodePage.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace {

constexpr const char* kNotRtf = "The formatted text on the clipboard is not readable RTF.";
constexpr const char* kTooDeep = "The formatted text is nested too deeply to be read.";
constexpr const char* kTooLarge = "The formatted text is too large to paste as items.";
constexpr const char* kUnmappable =
    "The pasted text contains characters that an outline cannot store (Windows-1252).";
constexpr const char* kCodePage =
    "The formatted text uses a code page other than Windows-1252 and cannot be pasted.";

// Control words are at most 32 letters; a parameter at most 10 digits. Longer
// ones are malformed: the word is read to its end and ignored.
constexpr size_t kMaxWordLetters = 32;
constexpr size_t kMaxParamDigits = 10;

// Destinations whose text is not part of the shown document.
// clang-format off
constexpr std::string_view kSkippedDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnid", "atnref",
    "author", "bkmkend", "bkmkstart", "colortbl", "colorschememapping", "comment", "datastore",
    "defchp", "defpap", "docvar", "expandedcolortbl", "filetbl", "fldinst", "fonttbl", "footer",
    "footerf", "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator",
    "header", "headerf", "headerl", "headerr", "info", "latentstyles", "listoverridetable",
    "listtable", "listtext", "mmathPr", "nonshppict", "object", "objdata", "operator", "pgdsctbl",
    "pict", "pn", "pntext", "revtbl", "rsidtbl", "rxe", "shp", "stylesheet", "tc", "themedata",
    "txe", "xe"};
// clang-format on

bool IsSkippedDestination(std::string_view name) {
    return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), name) !=
           std::end(kSkippedDestinations);
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Windows-1252 bytes of the typographic control words.
struct TNamedByte {
    std::string_view name;
    char byte;
};
constexpr TNamedByte kNamedBytes[] = {
    {"bullet", '\x95'},    {"lquote", '\x91'}, {"rquote", '\x92'}, {"ldblquote", '\x93'},
    {"rdblquote", '\x94'}, {"endash", '\x96'}, {"emdash", '\x97'}, {"emspace", ' '},
    {"enspace", ' '},      {"qmspace", ' '}};

// The paragraph's text without line breaks at its start or end.
std::string_view TrimLineBreaks(std::string_view text) {
    // Only whole "\r\n" pairs are removed: "\r\n\r\nab\r\n" leaves "ab", and a paragraph of
    // nothing but \line words leaves nothing and is not stored.
    while (text.size() >= 2 && text.substr(0, 2) == "\r\n")
        text.remove_prefix(2);
    while (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        text.remove_suffix(2);
    return text;
}

} // namespace

bool CRtfReader::Read(std::string_view rtf, std::vector<TIndentedParagraph>& paragraphs) {
    paragraphs.clear();
    m_in = rtf;
    m_pos = 0;
    m_stack.clear();
    m_out = &paragraphs;
    m_text.clear();
    m_totalBytes = 0;
    m_fallbackLeft = 0;
    m_codePage = 1252;
    m_groupStart = false;
    m_starred = false;
    m_error.clear();

    // Whitespace before the header is allowed; after it the input must begin with "{\rtf", as in
    // "{\rtf1\ansi ...".
    while (m_pos < m_in.size() && (m_in[m_pos] == ' ' || m_in[m_pos] == '\t' ||
                                   m_in[m_pos] == '\r' || m_in[m_pos] == '\n'))
        ++m_pos;
    if (m_in.substr(m_pos, 5) != "{\\rtf") {
        Fail(kNotRtf);
        return false;
    }

    EStep step = EStep::kGo;
    // The walk ends at kEnd, at kFail, at the end of input, or at a backslash that is the last
    // byte.
    while (step == EStep::kGo && m_pos < m_in.size()) {
        const char c = m_in[m_pos];
        if (c == '{') {
            ++m_pos;
            if (m_stack.size() >= kMaxDepth) {
                step = Fail(kTooDeep);
                break;
            }
            // The first '{' gets default state, and every nested one copies its parent's. Because
            // the header check makes a '{' come first, the stack is never empty when Word uses
            // m_stack.back().
            m_stack.push_back(m_stack.empty() ? TState{} : m_stack.back());
            m_fallbackLeft = 0; // a fallback never reaches past a brace
            m_groupStart = true;
            m_starred = false;
        } else if (c == '}') {
            ++m_pos;
            m_fallbackLeft = 0;
            m_groupStart = false;
            // The outermost group is left on the stack, so the final EndParagraph still sees its
            // indent.
            if (m_stack.size() == 1) {
                step = EStep::kEnd; // the document's group is closed: what follows is not read
                break;
            }
            m_stack.pop_back();
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos >= m_in.size())
                break;
            step = IsLetter(m_in[m_pos]) ? ControlWord() : ControlSymbol();
        } else if (c == '\r' || c == '\n') {
            ++m_pos; // line ends of the RTF source are not text
        } else {
            ++m_pos;
            m_groupStart = false;
            if (SwallowFallback())
                continue;
            step = Byte(static_cast<unsigned char>(c));
        }
    }
    // Also runs after kEnd, so text before the closing brace, a truncated \bin or a cut-off \'
    // escape is kept.
    if (step != EStep::kFail)
        step = EndParagraph(); // the last paragraph needs no \par
    m_out = nullptr;
    if (step == EStep::kFail) {
        paragraphs.clear();
        return false;
    }
    return true;
}

CRtfReader::EStep CRtfReader::ControlWord() {
    const size_t start = m_pos;
    while (m_pos < m_in.size() && IsLetter(m_in[m_pos]))
        ++m_pos;
    const std::string_view name = m_in.substr(start, m_pos - start);
    bool negative = false;
    // A '-' counts as a sign only when a digit follows; otherwise it is left for the main loop,
    // which reads it as text.
    if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    bool malformed = name.size() > kMaxWordLetters;
    int64_t value = 0;
    size_t digits = 0;
    // Digits past the tenth are consumed but mark the word malformed, so value stays at most
    // 9,999,999,999 and fits int64_t before the clamp to int32_t.
    while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
        hasParam = true;
        if (++digits > kMaxParamDigits)
            malformed = true;
        else
            value = value * 10 + (m_in[m_pos] - '0');
        ++m_pos;
    }
    if (m_pos < m_in.size() && m_in[m_pos] == ' ')
        ++m_pos; // the delimiting space belongs to the word
    if (negative)
        value = -value;
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);

    const bool groupStart = m_groupStart;
    m_groupStart = false;
    // Only the first control word of a group, or the one after \*, can make the group a
    // destination. Setting skip on the group's own state lets nested groups inherit it and the
    // closing brace ends it.
    if (groupStart && (m_starred || IsSkippedDestination(name)))
        m_stack.back().skip = true;
    // The data of \bin is stepped over and never becomes text; a count of zero or below falls
    // through to Word, which ignores \bin.
    if (name == "bin" && hasParam && value > 0) {
        // Raw bytes follow; their count is checked against what is there.
        const size_t count = static_cast<size_t>(value);
        // Comparing with the remaining length instead of adding to m_pos cannot overflow. Too few
        // bytes ends the read as if at end of input.
        if (count > m_in.size() - m_pos) {
            m_pos = m_in.size();
            return EStep::kEnd;
        }
        m_pos += count;
        SwallowFallback();
        return EStep::kGo;
    }
    if (SwallowFallback() || malformed)
        return EStep::kGo;
    return Word(name, hasParam, static_cast<int32_t>(value));
}

CRtfReader::EStep CRtfReader::ControlSymbol() {
    const char symbol = m_in[m_pos++];
    // \* leaves m_groupStart set, so the next word is the one tested as a destination.
    if (symbol == '*') {
        // {\* ...}: a destination a reader may skip when it does not know it.
        if (m_groupStart)
            m_starred = true;
        return EStep::kGo;
    }
    m_groupStart = false;
    if (symbol == '\'') {
        // An escape cut off by the end of input ends the read; one with non-hex digits is consumed
        // and dropped.
        if (m_in.size() - m_pos < 2) {
            m_pos = m_in.size();
            return EStep::kEnd;
        }
        const int high = HexValue(m_in[m_pos]);
        const int low = HexValue(m_in[m_pos + 1]);
        m_pos += 2;
        if (SwallowFallback() || high < 0 || low < 0)
            return EStep::kGo;
        // Example: \'e9 gives 14 × 16 + 9 = 233, then handled like any raw byte above 0x7F.
        return Byte(static_cast<unsigned char>(high * 16 + low));
    }
    if (SwallowFallback())
        return EStep::kGo;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        return Byte(static_cast<unsigned char>(symbol));
    case '~':
        return Byte(0xA0); // non-breaking space
    case '_':
        return Byte('-'); // non-breaking hyphen: Windows-1252 has none
    case '\r':
    case '\n':
        return Word("par", false, 0);
    default:
        return EStep::kGo; // \- optional hyphen, \| \: and unknown symbols
    }
}

CRtfReader::EStep CRtfReader::Word(std::string_view name, bool hasParam, int32_t param) {
    TState& state = m_stack.back();
    // Paragraph ends inside a skipped destination are ignored, so they do not split the shown
    // paragraph around them.
    if (name == "par" || name == "sect" || name == "page" || name == "row")
        return state.skip ? EStep::kGo : EndParagraph();
    if (name == "pard") {
        // Only the indent is tracked per paragraph; hidden text is cleared by \plain, not here.
        state.leftIndent = 0;
        return EStep::kGo;
    }
    if (name == "li" || name == "lin") {
        state.leftIndent = hasParam ? param : 0;
        return EStep::kGo;
    }
    if (name == "plain") {
        state.hidden = false;
        return EStep::kGo;
    }
    if (name == "v") {
        // \v and \v1 hide text; \v0 shows it again.
        state.hidden = !hasParam || param != 0;
        return EStep::kGo;
    }
    if (name == "uc") {
        state.fallbackChars = hasParam ? std::clamp(param, 0, 64) : 1;
        return EStep::kGo;
    }
    if (name == "u")
        return hasParam ? Unicode(param) : EStep::kGo;
    if (name == "tab" || name == "cell" || name == "nestcell")
        return Byte('\t');
    if (name == "line")
        return Append("\r\n");
    if (name == "ansi") {
        m_codePage = 1252;
        return EStep::kGo;
    }
    if (name == "ansicpg") {
        // \ansicpg0 or no parameter counts as 1252. Any other number is kept and makes later bytes
        // above 0x7F fail in Byte.
        m_codePage = hasParam && param != 0 ? param : 1252;
        return EStep::kGo;
    }
    if (name == "mac" || name == "pc" || name == "pca") {
        m_codePage = name == "mac" ? 10000 : name == "pc" ? 437 : 850;
        return EStep::kGo;
    }
    for (const TNamedByte& named : kNamedBytes) {
        if (named.name == name)
            return Byte(static_cast<unsigned char>(named.byte));
    }
    return EStep::kGo;
}

bool CRtfReader::SwallowFallback() {
    if (m_fallbackLeft <= 0)
        return false;
    --m_fallbackLeft;
    return true;
}

CRtfReader::EStep CRtfReader::Byte(unsigned char byte) {
    if (!Shown())
        return EStep::kGo;
    // Tab and printable ASCII are taken whatever the code page, so only bytes above 0x7F depend on
    // it.
    if (byte == '\t' || (byte >= 0x20 && byte < 0x80)) {
        const char c = static_cast<char>(byte);
        return Append(std::string_view(&c, 1));
    }
    if (byte < 0x20)
        return EStep::kGo; // other control bytes are no text
    // Bytes above 0x7F are text in the document's code page; only
    // Windows-1252 is taken as it stands.
    if (m_codePage != 1252)
        return Fail(kCodePage);
    const char c = static_cast<char>(byte);
    return Append(std::string_view(&c, 1));
}

CRtfReader::EStep CRtfReader::Unicode(int32_t codeUnit) {
    // \uN is a signed 16-bit value: negative numbers stand for 32768..65535.
    if (codeUnit < 0)
        codeUnit += 65536;
    m_fallbackLeft = m_stack.back().fallbackChars;
    if (!Shown())
        return EStep::kGo;
    if (codeUnit < 0 || codeUnit > 0xFFFF)
        return EStep::kGo; // not a UTF-16 code unit: malformed, nothing to show
    if (codeUnit == '\t')
        return Append("\t");
    // Tab is kept; other control units and invisible format characters are dropped rather than
    // failing the read.
    if (codeUnit < 0x20 || IsInvisibleFormatChar(static_cast<char32_t>(codeUnit)))
        return EStep::kGo;
    // Surrogates (characters beyond the first plane) never fit Windows-1252.
    unsigned char byte = 0;
    if ((codeUnit >= 0xD800 && codeUnit <= 0xDFFF) ||
        !kv_gen::UnicodeToCp1252(static_cast<char32_t>(codeUnit), byte))
        return Fail(kUnmappable);
    const char c = static_cast<char>(byte);
    return Append(std::string_view(&c, 1));
}

CRtfReader::EStep CRtfReader::Append(std::string_view bytes) {
    if (!Shown())
        return EStep::kGo;
    // Written as a subtraction so the check cannot overflow. m_totalBytes counts the bytes of all
    // paragraphs, because EndParagraph never resets it.
    if (bytes.size() > kMaxTextBytes - m_totalBytes)
        return Fail(kTooLarge);
    m_totalBytes += bytes.size();
    m_text.append(bytes);
    return EStep::kGo;
}

CRtfReader::EStep CRtfReader::EndParagraph() {
    const std::string_view text = TrimLineBreaks(m_text);
    if (!text.empty()) {
        // The paragraph cap is checked only when a non-empty paragraph would be added.
        if (m_out->size() >= kMaxParagraphs)
            return Fail(kTooLarge);
        // The indent comes from the group open when the paragraph ends, so a \li set after the
        // text but before \par still applies.
        const int32_t indent = m_stack.empty() ? 0 : m_stack.back().leftIndent;
        m_out->push_back(TIndentedParagraph{indent, std::string(text)});
    }
    // Cleared even for an empty paragraph, so stray line breaks never carry into the next one.
    m_text.clear();
    return EStep::kGo;
}

// Each error path sets the message and kFail together; Read then empties the output.
CRtfReader::EStep CRtfReader::Fail(const char* message) {
    m_error = message;
    return EStep::kFail;
}
