#pragma once

#include "CommandTarget.h"

#include <QMdiSubWindow>

#include <functional>
#include <string>

class CChildFrame;
class COutlineDoc;
class CDocTitleBar;

// The window of one outline document: the title bar stacked over the view.
// Closing asks the owner, which asks about unsaved changes; the view and
// the bar are destroyed before the document they show.
// The document's commands in the chain, between its view and its window.
class CDocumentCommands : public ICommandTarget {
public:
    explicit CDocumentCommands(CChildFrame& frame) : m_frame(frame) {}
    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

private:
    CChildFrame& m_frame;
};

class CChildFrame : public QMdiSubWindow, public ICommandTarget {
    Q_OBJECT
public:
    // Answers whether the document may go (it has been saved or given up);
    // the document is destroyed right after a true answer.
    using CloseRequest = std::function<bool(CChildFrame&)>;

    CChildFrame(COutlineDoc& doc, CloseRequest closeRequest, QWidget* parent = nullptr);
    ~CChildFrame() override;

    COutlineDoc* Document() const { return m_doc; }
    CDocTitleBar* TitleBar() const { return m_titleBar; }
    QWidget* View() const { return m_view; }

    // The caption from the document: its title (or the file name, or
    // "Untitled"), with "*" while modified.
    void UpdateCaption();
    // Sets the bar up from the document: title text, lock state, category
    // (`categories` and the Unfiled name), read-only and template rules.
    void ConfigureTitleBar(const QStringList& categories, const QString& unfiled);

    // The view's caret, top line and modes go into the outline's header;
    // called before every save and close.
    void SaveViewState();
    // Closes without asking: the document is already saved or given up.
    void CloseWithoutAsking();
    // Drops the view and the bar at once (the document is about to go).
    void DetachDocument();

    // The link of the command chain that stands for the document: Save,
    // Save As.
    ICommandTarget* DocumentTarget() { return &m_docTarget; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(SCommandState& state) override;

signals:
    void documentModified();
    // A save gave the document a path (for the recent files).
    void documentSaved(const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    COutlineDoc* m_doc;
    CloseRequest m_closeRequest;
    CDocTitleBar* m_titleBar = nullptr;
    QWidget* m_view = nullptr;
    bool m_closeDecided = false;
    // The modified state the caption shows.
    bool m_captionModified = false;
    CDocumentCommands m_docTarget{*this};
};
