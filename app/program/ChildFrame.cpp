/*
 * Hosts one outline document in an MDI sub-window. A body widget stacks the editable title bar
 * above the view from CreateOutlineView. Lambdas route title, category and lock edits from the bar
 * into the document, and each accepted change refreshes the caption and emits documentModified.
 * The frame holds the document by pointer. DetachDocument clears that pointer and deletes the body
 * at once, after which the handlers return early. Closing consults the close-request callback
 * unless CloseWithoutAsking has already decided. CDocumentCommands runs Save and Save As on the
 * frame's document, saving view state first.
 */
#include "ChildFrame.h"

#include "CommandGuard.h"
#include "CommandIds.h"
#include "DocTitleBar.h"
#include "OutlineDoc.h"
#include "OutlineEditView.h"
#include "OutlineTextView.h"
#include "TextConvert.h"
#include "ViewFactory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kUntitled = "Untitled";
}

CChildFrame::CChildFrame(COutlineDoc& doc, CloseRequest closeRequest, QWidget* parent)
    : QMdiSubWindow(parent), m_doc(&doc), m_closeRequest(std::move(closeRequest)) {
    // Qt deletes the frame once it has closed, so no pointer to it may be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("documentWindow");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new CDocTitleBar(body);
    m_view = CreateOutlineView(doc, body);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_view, 1);
    setWidget(body);
    setWindowIcon(QIcon(":/kelvora/outline.png"));
    // Focus given to the frame passes on to the view.
    setFocusProxy(m_view);
    if (auto* editView = dynamic_cast<COutlineEditView*>(m_view)) {
        // An edit marks the document modified: the caption gains its "*" and
        // the Save command its state once, not on every key.
        connect(editView, &COutlineEditView::editStateChanged, this, [this] {
            // Only a change of the modified state acts. Typing into an already modified document
            // leaves the caption and the signal alone.
            if (m_doc == nullptr || m_doc->IsModified() == m_captionModified)
                return;
            m_captionModified = m_doc->IsModified();
            UpdateCaption();
            emit documentModified();
        });
    }

    connect(m_titleBar, &CDocTitleBar::titleEdited, this, [this](const QString& text) {
        kv_chrome::RunGuarded([&] {
            if (m_doc == nullptr)
                return;
            size_t unmappable = 0;
            // ToCp1252 counts the characters it cannot map. Any such character rejects the whole
            // edit with a beep and puts the stored title back in the bar.
            const std::string title = ToCp1252(text, &unmappable);
            if (unmappable != 0) {
                // The title is stored in Windows-1252: refuse what it cannot hold.
                QApplication::beep();
                m_titleBar->SetTitleText(FromCp1252(m_doc->GetOutlineTitle()));
                return;
            }
            m_doc->SetOutlineTitle(title);
            UpdateCaption();
            emit documentModified();
        });
    });
    connect(m_titleBar, &CDocTitleBar::enterPressed, this, [this] {
        if (m_view != nullptr)
            m_view->setFocus();
    });
    connect(m_titleBar, &CDocTitleBar::categoryChosen, this, [this](const QString& name) {
        kv_chrome::RunGuarded([&] {
            kv_gen::COutlineDB* db = m_doc != nullptr ? m_doc->GetOutline().GetDatabase() : nullptr;
            if (db == nullptr)
                return;
            const std::string chosen = ToCp1252(name);
            // Choosing the category the outline already has changes nothing, so the document is
            // not marked modified.
            if (std::string(db->GetCategoryName().c_str()) == chosen)
                return;
            db->SetCategoryName(chosen.c_str());
            db->SetOutlineChanged(true);
            m_doc->SetModifiedFlag(true);
            UpdateCaption();
            emit documentModified();
        });
    });
    connect(m_titleBar, &CDocTitleBar::lockToggled, this, [this](bool locked) {
        kv_chrome::RunGuarded([&] {
            kv_gen::COutlineDB* db = m_doc != nullptr ? m_doc->GetOutline().GetDatabase() : nullptr;
            if (db == nullptr)
                return;
            // The new state is not compared with the old one, so each toggle marks the document
            // modified.
            db->SetPrivate(locked);
            m_doc->SetModifiedFlag(true);
            UpdateCaption();
            emit documentModified();
        });
    });
    UpdateCaption();
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::UpdateCaption() {
    if (m_doc == nullptr)
        return;
    QString name = FromCp1252(m_doc->GetOutlineTitle());
    // Without a stored title, the file name without its last extension is used, so "plan.v2.opml"
    // gives "plan.v2". With neither, the caption is "Untitled".
    if (name.isEmpty() && !m_doc->GetPathName().empty())
        name = QFileInfo(FromPath(m_doc->GetPathName())).completeBaseName();
    if (name.isEmpty())
        name = kUntitled;
    // The state shown is recorded so the edit handler can tell when it changes.
    m_captionModified = m_doc->IsModified();
    setWindowTitle(name + (m_captionModified ? QStringLiteral(" *") : QString()));
}

void CChildFrame::ConfigureTitleBar(const QStringList& categories, const QString& unfiled) {
    if (m_doc == nullptr)
        return;
    m_titleBar->SetTitleText(FromCp1252(m_doc->GetOutlineTitle()));
    kv_gen::COutlineDB* db = m_doc->GetOutline().GetDatabase();
    m_titleBar->SetLocked(db != nullptr && db->GetPrivate());
    // A filing cabinet gets no category picker and a read-only bar, whatever its own read-only
    // state.
    if (m_doc->IsFilingCabinet()) {
        m_titleBar->Configure(false, true);
        return;
    }
    // Templates get no category picker. Other outlines select their stored category name, passed
    // along with the unfiled label.
    const bool showCategory = !m_doc->IsTemplate();
    m_titleBar->Configure(showCategory, m_doc->IsReadOnly());
    if (showCategory) {
        m_titleBar->SetCategories(categories);
        const QString name =
            db != nullptr ? FromCp1252(std::string(db->GetCategoryName().c_str())) : QString();
        m_titleBar->SelectCategory(name, unfiled);
    }
}

void CChildFrame::SaveViewState() {
    // Only a COutlineTextView is asked to save its view state.
    if (auto* view = dynamic_cast<COutlineTextView*>(m_view))
        view->SaveViewState();
}

void CChildFrame::DetachDocument() {
    m_doc = nullptr;
    if (QWidget* body = widget()) {
        setWidget(nullptr);
        delete body; // view and bar go now, not at the next loop turn
    }
    // Both objects went with the body, so their pointers are cleared. The bar's handlers check
    // m_doc or m_view before use.
    m_view = nullptr;
    m_titleBar = nullptr;
}

void CChildFrame::CloseWithoutAsking() {
    // Setting the flag first makes closeEvent skip the close request.
    m_closeDecided = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!m_closeDecided && m_doc != nullptr) {
        bool mayGo = false;
        // Without a callback the close proceeds. mayGo starts false, so if the guarded call does
        // not finish, the window stays open.
        kv_chrome::RunGuarded([&] { mayGo = m_closeRequest ? m_closeRequest(*this) : true; });
        if (!mayGo) {
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
}

bool CChildFrame::OnCommand(int id) {
    // File Close goes through close(), so it meets the same close request as the window's own
    // close button.
    if (id == kv_cmd::kFileClose) {
        close();
        return true;
    }
    return false;
}

bool CChildFrame::OnUpdateCommand(SCommandState& state) {
    if (state.id == kv_cmd::kFileClose) {
        state.enabled = true;
        return true;
    }
    return false;
}

bool CDocumentCommands::OnCommand(int id) {
    COutlineDoc* doc = m_frame.Document();
    if (doc == nullptr)
        return false;
    bool saved = false;
    // View state is saved before either save writes the document.
    if (id == kv_cmd::kFileSave || id == kv_cmd::kFileSaveAs)
        m_frame.SaveViewState();
    switch (id) {
    case kv_cmd::kFileSave:
        saved = doc->Save();
        break;
    case kv_cmd::kFileSaveAs:
        saved = doc->SaveAs();
        break;
    default:
        return false;
    }
    // The caption refreshes whatever the outcome. The bar text and documentSaved follow only a
    // successful save.
    m_frame.UpdateCaption();
    if (saved) {
        m_frame.TitleBar()->SetTitleText(FromCp1252(doc->GetOutlineTitle()));
        emit m_frame.documentSaved(doc->GetPathName());
    }
    return true;
}

bool CDocumentCommands::OnUpdateCommand(SCommandState& state) {
    COutlineDoc* doc = m_frame.Document();
    if (doc == nullptr)
        return false;
    switch (state.id) {
    case kv_cmd::kFileSave:
        // Save is enabled only while there are unsaved changes, and Save As for anything but a
        // filing cabinet.
        state.enabled = doc->IsModified();
        return true;
    case kv_cmd::kFileSaveAs:
        state.enabled = !doc->IsFilingCabinet();
        return true;
    default:
        return false;
    }
}
