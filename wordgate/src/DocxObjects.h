/*
 * Wraps one document's TDocxContent in the word-processor object model: thin objects hold
 * references into the content and change its TDocxParagraph records directly. CDocxApplication
 * owns the documents and is also their collection; a document owns its content, its paragraph
 * objects and its ten styles. A paragraph, its range and its list format refer to the same record,
 * so a change through any of them shows in the others and in what SaveAs writes. Wrappers live in
 * deques and documents in a list of unique pointers, so references already handed out stay valid
 * while more are added.
 */
#pragma once

#include "DocxContent.h"

#include "wordgate/WordObjects.h"

#include <array>
#include <deque>
#include <list>
#include <memory>

namespace wordgate {

class CDocxDocument;

// A style is its index (0 Normal, 1 to 9 a heading level) plus the document it belongs to;
// CDocxRange::SetStyle compares that document to refuse styles of another.
class CDocxStyle : public CWordStyle {
public:
    CDocxStyle(const CDocxDocument& owner, int style) : m_owner(owner), m_style(style) {}
    const CDocxDocument& Owner() const { return m_owner; }
    int Style() const { return m_style; }

private:
    const CDocxDocument& m_owner;
    int m_style;
};

class CDocxStyles : public CWordStyles {
public:
    explicit CDocxStyles(const CDocxDocument& owner);
    CWordStyle& Item(const std::string& name) override;

private:
    // Normal, then Heading 1 to 9.
    std::deque<CDocxStyle> m_styles;
};

// Changes only the listLevel of the record it refers to; it keeps no state of its own.
class CDocxListFormat : public CWordListFormat {
public:
    explicit CDocxListFormat(TDocxParagraph& p) : m_p(p) {}
    void ApplyBulletDefault() override;
    void ListIndent() override;

private:
    TDocxParagraph& m_p;
};

// A range always covers one whole paragraph; it and its list format refer to the same record as
// the paragraph that holds it.
class CDocxRange : public CWordRange {
public:
    CDocxRange(const CDocxDocument& owner, TDocxParagraph& p)
        : m_owner(owner), m_p(p), m_listFormat(p) {}
    void SetText(std::string_view text) override;
    void SetStyle(CWordStyle& style) override;
    CWordListFormat* ListFormat() override { return &m_listFormat; }
    std::string Text() override;

private:
    const CDocxDocument& m_owner;
    TDocxParagraph& m_p;
    CDocxListFormat m_listFormat;
};

class CDocxParagraph : public CWordParagraph {
public:
    CDocxParagraph(const CDocxDocument& owner, TDocxParagraph& p) : m_p(p), m_range(owner, p) {}
    CWordRange& Range() override { return m_range; }
    void SetOutlineLevel(int level) override;
    void Reset() override;
    void Indent() override;
    int OutlineLevel() override;
    float LeftIndent() override;

private:
    TDocxParagraph& m_p;
    CDocxRange m_range;
};

// Keeps the content's records and their objects in step: Add appends to both, and Adopt catches
// the objects up after Load has filled the content directly.
class CDocxParagraphs : public CWordParagraphs {
public:
    CDocxParagraphs(const CDocxDocument& owner, TDocxContent& content)
        : m_owner(owner), m_content(content) {}
    long Count() override;
    CWordParagraph& Item(long index) override;
    CWordParagraph& Add() override;
    // Makes the objects of paragraphs put into the content directly.
    void Adopt();

private:
    const CDocxDocument& m_owner;
    TDocxContent& m_content;
    // One object per paragraph of the content, in the same order.
    std::deque<CDocxParagraph> m_objects;
};

class CDocxApplication;

// Member order matters: m_content is declared before m_paragraphs, which takes a reference to it,
// and m_styles is built from *this.
class CDocxDocument : public CWordDocument {
public:
    explicit CDocxDocument(CDocxApplication& application);
    CWordParagraphs& Paragraphs() override { return m_paragraphs; }
    CWordStyles& Styles() override { return m_styles; }
    void Activate() override;
    void SetTitle(std::string_view title) override;
    void SaveAs(const std::string& fileName, bool replace) override;
    void Close(bool saveChanges) override;

    // Stored in the content, where Settings turns it into the w:view the package opens in.
    void SetView(int type) { m_content.view = type; }
    // Reads the package in `fileName` in place of the content (see
    // DocxReader.h for what is read and refused).
    void Load(const std::string& fileName);

private:
    CDocxApplication& m_application;
    TDocxContent m_content;
    CDocxParagraphs m_paragraphs;
    CDocxStyles m_styles;
    // Empty until SaveAs or Load succeeds; Close(true) throws kNoFileName while it is empty.
    std::string m_fileName; // where it was last saved
};

class CDocxView : public CWordView {
public:
    explicit CDocxView(CDocxApplication& application) : m_application(application) {}
    void SetType(int type) override;

private:
    CDocxApplication& m_application;
};

class CDocxWindow : public CWordWindow {
public:
    explicit CDocxWindow(CDocxApplication& application) : m_view(application) {}
    CWordView& View() override { return m_view; }

private:
    CDocxView m_view;
};

// The application is its own documents collection, so Documents returns *this; its one window's
// view acts on whichever document is active.
class CDocxApplication : public CWordApplication, public CWordDocuments {
public:
    CDocxApplication() : m_window(*this) {}
    CWordDocuments& Documents() override { return *this; }
    CWordDocument& Add() override;
    CWordDocument& Open(const std::string& fileName) override;
    CWordWindow& ActiveWindow() override;
    std::string Version() override;
    void SetVisible(bool visible) override { m_visible = visible; }
    void Quit() override;

    // For the documents and the window.
    void SetActive(CDocxDocument* document) { m_active = document; }
    CDocxDocument* Active() const { return m_active; }
    void Remove(CDocxDocument* document);

private:
    // Documents never move inside the list, so references from Add and Open stay valid until Close
    // or Quit removes them.
    std::list<std::unique_ptr<CDocxDocument>> m_documents;
    // Null when no document is open; ActiveWindow and CDocxView::SetType throw kNoDocument then.
    CDocxDocument* m_active = nullptr;
    // One window shows the active document.
    CDocxWindow m_window;
    // Recorded only; no other member reads it.
    bool m_visible = false;
};

} // namespace wordgate
