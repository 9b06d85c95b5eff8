#pragma once

#include "wordgate/Export.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wordgate {

// The word processor's object model as the engine drives it: an application
// with its documents, each with paragraphs, ranges, styles and list formats.
// Only the members the engine calls are here. One implementation writes
// .docx packages (DocxObjects.h); tests put a recording fake in its place.
//
// Objects belong to the object that hands them out and stay valid until it
// goes: a document until it is closed or the application quits, a paragraph
// as long as its document. Texts are Windows-1252 bytes, as stored in an
// outline; the implementation converts them for its file format.
//
// Every member may throw CWordError (an automation error: its text is shown
// to the user), and one that touches files kv_gen::CException* as well.

class WORDGATE_API CWordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Outline levels of a paragraph: 1 to 9 are heading levels, 10 is body text.
inline constexpr int kOutlineLevelBodyText = 10;
// View types of a window.
inline constexpr int kViewNormal = 1;
inline constexpr int kViewOutline = 2;

class WORDGATE_API CWordStyle {
public:
    virtual ~CWordStyle();
};

class WORDGATE_API CWordStyles {
public:
    virtual ~CWordStyles();
    // The style of that name ("Normal", "Heading 1" ... "Heading 9"); an
    // unknown name throws.
    virtual CWordStyle& Item(const std::string& name) = 0;
};

class WORDGATE_API CWordListFormat {
public:
    virtual ~CWordListFormat();
    // Makes the range's paragraphs bulleted list items at the first list level.
    virtual void ApplyBulletDefault() = 0;
    // One list level deeper, down to the ninth; nothing outside a list.
    virtual void ListIndent() = 0;
};

class WORDGATE_API CWordRange {
public:
    virtual ~CWordRange();
    // Replaces the range's text. A vertical tab (11) is a line break inside
    // the paragraph.
    virtual void SetText(std::string_view text) = 0;
    // `style` must come from the same document's styles.
    virtual void SetStyle(CWordStyle& style) = 0;
    // Null when the range has no list format.
    virtual CWordListFormat* ListFormat() = 0;
    // The range's text as the word processor gives it: a line break inside
    // the paragraph is a vertical tab, a tab is 9, and a paragraph's range
    // ends with its paragraph mark (CR). Implementations that only write
    // documents throw.
    virtual std::string Text();
};

class WORDGATE_API CWordParagraph {
public:
    virtual ~CWordParagraph();
    virtual CWordRange& Range() = 0;
    // 1 to 9, or kOutlineLevelBodyText; anything else throws.
    virtual void SetOutlineLevel(int level) = 0;
    // Removes the paragraph's own formatting (outline level, list, indent);
    // its style stays.
    virtual void Reset() = 0;
    // Moves the paragraph's left edge one step to the right.
    virtual void Indent() = 0;
    // The effective outline level: 1 to 9, or kOutlineLevelBodyText.
    virtual int OutlineLevel();
    // The effective left indent in points.
    virtual float LeftIndent();
};

class WORDGATE_API CWordParagraphs {
public:
    virtual ~CWordParagraphs();
    virtual long Count() = 0;
    // 1-based; an index outside 1..Count() throws.
    virtual CWordParagraph& Item(long index) = 0;
    // A new empty paragraph of the default style at the end of the document.
    virtual CWordParagraph& Add() = 0;
};

class WORDGATE_API CWordDocument {
public:
    virtual ~CWordDocument();
    virtual CWordParagraphs& Paragraphs() = 0;
    virtual CWordStyles& Styles() = 0;
    // Makes this the document of the application's active window.
    virtual void Activate() = 0;
    // The document's title property (Windows-1252).
    virtual void SetTitle(std::string_view title) = 0;
    // Writes the document to `fileName`: the whole file appears at once or
    // not at all. With `replace` false an existing file is never replaced.
    virtual void SaveAs(const std::string& fileName, bool replace) = 0;
    // Closes the document; without `saveChanges` nothing is written. The
    // document is gone afterwards.
    virtual void Close(bool saveChanges) = 0;
};

class WORDGATE_API CWordDocuments {
public:
    virtual ~CWordDocuments();
    // A new, empty document; it becomes the active one.
    virtual CWordDocument& Add() = 0;
    // Reads the document in `fileName`; it becomes the active one. A file
    // that is not a document of a kind the implementation reads throws
    // CWordError saying so.
    virtual CWordDocument& Open(const std::string& fileName);
};

class WORDGATE_API CWordView {
public:
    virtual ~CWordView();
    // kViewNormal or kViewOutline.
    virtual void SetType(int type) = 0;
};

class WORDGATE_API CWordWindow {
public:
    virtual ~CWordWindow();
    virtual CWordView& View() = 0;
};

class WORDGATE_API CWordApplication {
public:
    virtual ~CWordApplication();
    virtual CWordDocuments& Documents() = 0;
    // The window of the active document; throws without one.
    virtual CWordWindow& ActiveWindow() = 0;
    // The version text, such as "16.0".
    virtual std::string Version() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Closes every document without saving; the application is done.
    virtual void Quit() = 0;
};

} // namespace wordgate
