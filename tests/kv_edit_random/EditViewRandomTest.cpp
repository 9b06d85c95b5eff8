// The edit view under a seeded storm of keys and mouse clicks (offscreen):
// printable characters, line and item breaks, indent and outdent, deletion,
// navigation with and without Shift, the clipboard, undo and redo, item
// moves, expand and collapse, the display modes, characters Windows-1252
// cannot hold, clicks on checkboxes, bullets and text. Message boxes are
// answered Yes or No at random. Along the way and at the end: the layout
// index agrees with a recount, every position of the caret model lies on a
// shown item, the saved file reads back as the tree, and undoing every step
// gives the starting outline back (redoing them, the end state).
#include "OutlineEditView.h"

#include "DialogRecorder.h"
#include "OutlineDocTemplate.h"
#include "OutlineFile.h"
#include "OutlineMan.h"
#include "TempDir.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

using kvtool::PlainItem;

namespace {

// What a test compares: an item's place in the tree and its stored fields.
struct SItem {
    int level = 0;
    std::string text;
    bool checked = false;
    bool operator==(const SItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SItem& item) {
    return out << "{" << item.level << ", \"" << item.text << "\"" << (item.checked ? ", checked" : "")
               << "}";
}

// The tree in pre-order; the level is the depth (as the file stores it).
std::vector<SItem> TreeItems(COutlineMan& man) {
    std::vector<SItem> items;
    CTreeNode* root = man.GetTree().GetRoot();
    CTreeNode* node = root->GetFirstChild();
    int depth = 0;
    while (node != nullptr) {
        const COutlineItem& item = node->GetItem();
        items.push_back({depth, item.Text().GetText().c_str(), item.m_checked});
        if (node->GetFirstChild() != nullptr) {
            node = node->GetFirstChild();
            ++depth;
            continue;
        }
        while (node != nullptr && node->GetNextSibling() == nullptr) {
            node = node->GetParentLink();
            --depth;
            if (node == root)
                node = nullptr;
        }
        if (node != nullptr)
            node = node->GetNextSibling();
    }
    return items;
}

// Without the empty top-level items that have no children. An undo or redo
// that leaves no item to show (checked items hidden) makes an empty item at
// the top level for the view, as designed, and no history step holds it;
// comparisons across the whole history leave such items out.
std::vector<SItem> WithoutEmptyTopLeaves(const std::vector<SItem>& items) {
    std::vector<SItem> kept;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool leaf = i + 1 == items.size() || items[i + 1].level <= items[i].level;
        if (items[i].level == 0 && items[i].text.empty() && !items[i].checked && leaf)
            continue;
        kept.push_back(items[i]);
    }
    return kept;
}

std::vector<SItem> FileItems(const std::string& path) {
    std::vector<SItem> items;
    for (const PlainItem& item : kvtool::ItemsOf(*kvtool::LoadOutline(path)))
        items.push_back({item.level, item.text, item.checked});
    return items;
}

// The starting outline: two levels deep in places, a checked item, several
// paragraphs in one item, a long item that wraps, words to jump over.
std::vector<PlainItem> StartItems() {
    std::vector<PlainItem> items;
    auto add = [&](int level, std::string text, bool checked = false) {
        PlainItem item;
        item.level = level;
        item.text = std::move(text);
        item.checked = checked;
        items.push_back(std::move(item));
    };
    add(0, "Plan the trip");
    add(1, "Book the train_2 tickets", true);
    add(1, "Pack:\r\nsocks\r\nmaps");
    add(2, "Ask Sam about the tent");
    add(0, "A long item whose text wraps over several display lines in a view of this "
           "width, so that Up and Down and Page Down cross display lines inside one item");
    add(0, "");
    add(1, "x");
    add(0, "Last, with trailing spaces   ");
    return items;
}

QFont TestFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    return font;
}

// One key of the storm: key, modifiers and the text it carries.
struct SKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

const std::vector<SKey>& CommandKeys() {
    using Qt::AltModifier;
    using Qt::ControlModifier;
    using Qt::KeypadModifier;
    using Qt::NoModifier;
    using Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = ControlModifier | ShiftModifier;
    static const std::vector<SKey> keys = {
        {Qt::Key_Return, NoModifier, "\r"},
        {Qt::Key_Return, ShiftModifier, "\r"},
        {Qt::Key_Return, ControlModifier, "\r"},
        {Qt::Key_Enter, KeypadModifier, "\r"},
        {Qt::Key_Tab, NoModifier, "\t"},
        {Qt::Key_Backtab, ShiftModifier, ""},
        {Qt::Key_Tab, ControlModifier, "\t"},
        {Qt::Key_Backspace, NoModifier, "\b"},
        {Qt::Key_Backspace, ControlModifier, "\x7f"},
        {Qt::Key_Delete, NoModifier, "\x7f"},
        {Qt::Key_Insert, NoModifier, ""},
        {Qt::Key_Left, NoModifier, ""},
        {Qt::Key_Left, ShiftModifier, ""},
        {Qt::Key_Left, ControlModifier, ""},
        {Qt::Key_Left, ctrlShift, ""},
        {Qt::Key_Right, NoModifier, ""},
        {Qt::Key_Right, ShiftModifier, ""},
        {Qt::Key_Right, ControlModifier, ""},
        {Qt::Key_Right, ctrlShift, ""},
        {Qt::Key_Up, NoModifier, ""},
        {Qt::Key_Up, ShiftModifier, ""},
        {Qt::Key_Up, ControlModifier, ""},
        {Qt::Key_Down, NoModifier, ""},
        {Qt::Key_Down, ShiftModifier, ""},
        {Qt::Key_Down, ControlModifier, ""},
        {Qt::Key_Home, NoModifier, ""},
        {Qt::Key_Home, ShiftModifier, ""},
        {Qt::Key_Home, ControlModifier, ""},
        {Qt::Key_Home, ctrlShift, ""},
        {Qt::Key_End, NoModifier, ""},
        {Qt::Key_End, ShiftModifier, ""},
        {Qt::Key_End, ControlModifier, ""},
        {Qt::Key_End, ctrlShift, ""},
        {Qt::Key_PageUp, NoModifier, ""},
        {Qt::Key_PageUp, ShiftModifier, ""},
        {Qt::Key_PageDown, NoModifier, ""},
        {Qt::Key_PageDown, ShiftModifier, ""},
        {Qt::Key_Z, ControlModifier, "\x1a"},
        {Qt::Key_Y, ControlModifier, "\x19"},
        {Qt::Key_Backspace, AltModifier, "\b"},
        {Qt::Key_C, ControlModifier, "\x03"},
        {Qt::Key_X, ControlModifier, "\x18"},
        {Qt::Key_V, ControlModifier, "\x16"},
        {Qt::Key_Insert, ControlModifier, ""},
        {Qt::Key_Insert, ShiftModifier, ""},
        {Qt::Key_C, ctrlShift, "\x03"},
        {Qt::Key_X, ctrlShift, "\x18"},
        {Qt::Key_V, ctrlShift, "\x16"},
        {Qt::Key_A, ControlModifier, "\x01"},
        {Qt::Key_Up, AltModifier, ""},
        {Qt::Key_Down, AltModifier, ""},
        {Qt::Key_Left, AltModifier, ""},
        {Qt::Key_Right, AltModifier, ""},
        {Qt::Key_Plus, KeypadModifier, "+"},
        {Qt::Key_Minus, KeypadModifier, "-"},
        {Qt::Key_S, AltModifier, "s"},
        {Qt::Key_H, AltModifier, "h"},
        {Qt::Key_A, AltModifier, "a"},
    };
    return keys;
}

class EditViewFixture : public testing::Test {
protected:
    void SetUp() override { Open(StartItems()); }

    void Open(const std::vector<PlainItem>& items) {
        kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
        m_view.reset();
        m_docs.reset();
        m_path = m_dir / ("Random" + std::to_string(++m_opened) + ".kvo");
        kvtool::WriteNewOutline(m_path, "Random", items);
        m_docs = std::make_unique<COutlineDocTemplate>(m_dir.Path());
        m_doc = m_docs->OpenDocumentFile(m_path);
        ASSERT_NE(m_doc, nullptr);
        m_view = std::make_unique<COutlineEditView>(*m_doc);
        m_view->resize(360, 160);
        m_view->show();
        m_view->SetOutlineFont(TestFont(), qRgb(0, 0, 0));
        m_view->activateWindow();
        m_view->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
        // Every step stays undoable, back to the opened file.
        Man().GetUndo()->SetLimit(1 << 20);
    }

    COutlineMan& Man() { return m_doc->GetOutline(); }

    // As the X11 platform delivers a key to the focus widget: the shortcut
    // override, then press and release with the text the key carries.
    void SendKey(const SKey& key) {
        if (m_trace)
            std::printf("key %#x modifiers %#x \"%s\"\n", static_cast<unsigned>(key.key),
                        static_cast<unsigned>(key.modifiers), key.text);
        const QString text = QString::fromLatin1(key.text);
        QKeyEvent override(QEvent::ShortcutOverride, key.key, key.modifiers, text);
        QApplication::sendEvent(m_view.get(), &override);
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, text);
        QApplication::sendEvent(m_view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, text);
        QApplication::sendEvent(m_view.get(), &release);
    }

    void SendCharacter(char c) {
        const char text[2] = {c, 0};
        Qt::Key key = Qt::Key_unknown;
        if (c >= 'a' && c <= 'z')
            key = static_cast<Qt::Key>(Qt::Key_A + (c - 'a'));
        else if (c >= 'A' && c <= 'Z')
            key = static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
        else
            key = static_cast<Qt::Key>(c); // digits and punctuation are their Latin-1 codes
        SendKey({key, c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier, text});
    }

    // Text that Windows-1252 cannot hold, typed or committed by an input
    // method together with characters it can hold.
    void SendForeignText(std::mt19937& random) {
        static const char* const kTexts[] = {"\xe4\xb8\xad", "a\xc5\x82" "b", "\xe2\x82\xac\xe2\x98\x83"};
        const QString text = QString::fromUtf8(kTexts[random() % 3]);
        if (m_trace)
            std::printf("foreign text %s\n", text.toUtf8().constData());
        if (random() % 2 == 0) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(m_view.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(m_view.get(), &release);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(m_view.get(), &commit);
        }
    }

    void Click(std::mt19937& random) {
        QWidget* target = m_view->viewport();
        // One draw after the other: the order in which arguments are
        // evaluated differs between compilers, and a seed must give the same
        // run everywhere.
        const int x = static_cast<int>(random() % static_cast<unsigned>(target->width()));
        const int y = static_cast<int>(random() % static_cast<unsigned>(target->height()));
        const QPoint at(x, y);
        static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::NoModifier,
                                                           Qt::ShiftModifier, Qt::ControlModifier};
        const Qt::KeyboardModifiers modifiers = kModifiers[random() % 4];
        if (m_trace)
            std::printf("click at %d, %d modifiers %#x\n", at.x(), at.y(),
                        static_cast<unsigned>(modifiers));
        if (random() % 6 == 0)
            QTest::mouseDClick(target, Qt::LeftButton, modifiers, at);
        else
            QTest::mouseClick(target, Qt::LeftButton, modifiers, at);
    }

    // The caret model's positions lie on shown items, within their text.
    void ExpectPositionsValid(const std::string& where) {
        const CLayoutIndex& index = m_view->Layout().Index();
        const CCaretModel& caret = m_view->CaretModel();
        const std::pair<const char*, TEditPos> positions[] = {
            {"caret", caret.Caret()},
            {"anchor", caret.Anchor()},
            {"selection start", caret.SelectionStart()},
            {"selection end", caret.SelectionEnd()}};
        for (const auto& [name, pos] : positions) {
            ASSERT_NE(pos.item, nullptr) << name << " " << where;
            ASSERT_TRUE(index.Contains(pos.item)) << name << " on an item not shown, " << where;
            EXPECT_TRUE(pos.item->GetItem().Text().IsValidDisplayPos(pos.pos))
                << name << " {" << pos.pos.col << ", " << pos.pos.displayLine << "} " << where;
        }
        EXPECT_LE(caret.LineOf(caret.SelectionStart()), caret.LineOf(caret.SelectionEnd())) << where;
    }

    // For KV_RANDOM_TRACE: every item with its depth, marks and whether it
    // is shown, and the selection.
    void DumpState() {
        const CLayoutIndex& index = m_view->Layout().Index();
        std::vector<std::pair<CTreeNode*, int>> stack;
        CTreeNode* root = Man().GetTree().GetRoot();
        for (CTreeNode* c = root->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
            stack.push_back({c, 0});
        while (!stack.empty()) {
            auto [n, depth] = stack.back();
            stack.pop_back();
            const COutlineItem& item = n->GetItem();
            std::printf("%*s%s%s%s \"%s\"\n", depth * 2, "", item.m_checked ? "[x]" : "[ ]",
                        item.m_expanded ? "+" : "-", index.Contains(n) ? "" : " (hidden)",
                        item.Text().GetText().c_str());
            for (CTreeNode* c = n->GetLastChild(); c != nullptr; c = c->GetPrevSibling())
                stack.push_back({c, depth + 1});
        }
        const CCaretModel& caret = m_view->CaretModel();
        auto text = [](const TEditPos& p) {
            return p.item != nullptr ? std::string(p.item->GetItem().Text().GetText().c_str())
                                     : std::string("(null)");
        };
        std::printf("caret \"%s\" {%d,%d}; selection \"%s\" {%d,%d} .. \"%s\" {%d,%d}\n",
                    text(caret.Caret()).c_str(), caret.Caret().pos.col,
                    caret.Caret().pos.displayLine, text(caret.SelectionStart()).c_str(),
                    caret.SelectionStart().pos.col, caret.SelectionStart().pos.displayLine,
                    text(caret.SelectionEnd()).c_str(), caret.SelectionEnd().pos.col,
                    caret.SelectionEnd().pos.displayLine);
    }

    void ExpectConsistent(const std::string& where) {
        std::string why;
        EXPECT_TRUE(m_view->Layout().CheckAgainstRecount(&why)) << why << " " << where;
        ExpectPositionsValid(where);
        ASSERT_GT(Man().GetTree().GetNodeCount(), 0) << where;
        // Every shown item is an item of the tree.
        std::unordered_set<const CTreeNode*> inTree;
        std::vector<CTreeNode*> stack{Man().GetTree().GetRoot()};
        while (!stack.empty()) {
            CTreeNode* n = stack.back();
            stack.pop_back();
            for (CTreeNode* c = n->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
                inTree.insert(c);
                stack.push_back(c);
            }
        }
        const CLayoutIndex& index = m_view->Layout().Index();
        for (CTreeNode* n = index.First(); n != nullptr; n = index.Next(n))
            ASSERT_TRUE(inTree.count(n) != 0) << "a shown item is not in the tree, " << where;
    }

    kv_test::TempDir m_dir;
    kv_ui::CDialogRecorder m_recorder;
    std::string m_path;
    std::unique_ptr<COutlineDocTemplate> m_docs;
    COutlineDoc* m_doc = nullptr;
    std::unique_ptr<COutlineEditView> m_view;
    bool m_trace = false;
    int m_opened = 0;
};

PlainItem Item(int level, std::string text, bool checked = false) {
    PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.checked = checked;
    return item;
}

// Cutting whole items, with checked items hidden, whose last item has a
// hidden checked child: the child stays (moved up), the items the user saw
// and did not cut stay shown, and the layout shows what the tree shows.
TEST_F(EditViewFixture, CuttingItemsOverHiddenCheckedChildrenKeepsTheLayoutInStep) {
    Open({Item(0, "A"), Item(1, "B"), Item(2, "B1", true), Item(1, "C"), Item(2, "C1", true),
          Item(0, "D"), Item(1, "D1", true)});
    m_recorder.AnswerMessage(kv_ui::EAnswer::Yes);
    SendKey({Qt::Key_H, Qt::AltModifier, "h"});
    SendKey({Qt::Key_Home, Qt::ControlModifier, ""});
    SendKey({Qt::Key_Down, Qt::NoModifier, ""});
    SendKey({Qt::Key_Down, Qt::NoModifier, ""});
    SendKey({Qt::Key_Down, Qt::ShiftModifier, ""});
    ASSERT_TRUE(m_view->CaretModel().IsMultiItem());
    SendKey({Qt::Key_X, Qt::ControlModifier, "\x18"});
    if (qEnvironmentVariableIsSet("KV_RANDOM_TRACE"))
        DumpState();
    ExpectConsistent("after the cut");
    // D's hidden child stays, moved up under A; the items the user saw and
    // did not cut stay shown.
    std::vector<std::string> texts;
    for (const SItem& item : TreeItems(Man()))
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "B1", "D1"}));
    std::vector<std::string> shown;
    const CLayoutIndex& index = m_view->Layout().Index();
    for (CTreeNode* n = index.First(); n != nullptr; n = index.Next(n))
        shown.push_back(n->GetItem().Text().GetText().c_str());
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B"}));
}

class EditViewRandom : public EditViewFixture, public testing::WithParamInterface<unsigned> {};

TEST_P(EditViewRandom, KeysAndClicksKeepViewTreeFileAndHistoryInStep) {
    // KV_RANDOM_SEED runs another seed (to search for faults by hand).
    const unsigned seed = qEnvironmentVariableIsSet("KV_RANDOM_SEED")
                              ? static_cast<unsigned>(qEnvironmentVariableIntValue("KV_RANDOM_SEED"))
                              : GetParam();
    std::mt19937 random(seed);
    const std::vector<SItem> start = TreeItems(Man());
    const std::vector<SKey>& keys = CommandKeys();
    static const char kPrintable[] = "abcdefghijklmnopqrstuvwxyz0123456789 _.,;-ABC   ";
    // KV_RANDOM_STEPS shortens a run to find the first step that breaks it;
    // KV_RANDOM_TRACE prints each event.
    const int steps = qEnvironmentVariableIsSet("KV_RANDOM_STEPS")
                          ? qEnvironmentVariableIntValue("KV_RANDOM_STEPS")
                          : 4000;
    m_trace = qEnvironmentVariableIsSet("KV_RANDOM_TRACE");
    for (int step = 0; step < steps; ++step) {
        // The next question, whichever comes, gets a Yes or a No.
        if (m_recorder.AllAnswered())
            m_recorder.AnswerMessage(random() % 2 == 0 ? kv_ui::EAnswer::Yes : kv_ui::EAnswer::No);
        const unsigned roll = random() % 100;
        if (roll < 40)
            SendCharacter(kPrintable[random() % (sizeof kPrintable - 1)]);
        else if (roll < 93)
            SendKey(keys[random() % keys.size()]);
        else if (roll < 98)
            Click(random);
        else
            SendForeignText(random);
        if (step % 16 == 0)
            QCoreApplication::processEvents();
        if (step % 50 == 0 || HasFailure()) {
            ExpectConsistent("after step " + std::to_string(step) + ", seed " + std::to_string(seed));
            if (HasFailure())
                return;
        }
    }
    QCoreApplication::processEvents();
    if (m_trace)
        DumpState();
    const std::string where = "at the end, seed " + std::to_string(seed);
    ExpectConsistent(where);
    if (HasFailure())
        return;

    // Only the two questions of the editing commands were asked.
    for (const auto& message : m_recorder.Messages())
        EXPECT_TRUE(message.text == "All selected items will be deleted. Are you sure?" ||
                    message.text == "You can not join an item that has sub-items")
            << "unexpected message \"" << message.text << "\" " << where;
    EXPECT_EQ(m_recorder.Unscripted(), 0);

    // Saved and read back with the storage library: the tree as it stands.
    const std::vector<SItem> end = TreeItems(Man());
    ASSERT_TRUE(m_doc->OnSaveDocument(m_path)) << where;
    EXPECT_EQ(FileItems(m_path), end) << where;

    // Every step undone: the outline as opened; every step redone: as it ended.
    // Checked items are shown first: with them hidden, a step back to a state
    // where only checked items are left makes the designed empty item for
    // the view, which no history holds.
    SendKey({Qt::Key_S, Qt::AltModifier, "s"});
    int undone = 0;
    while (Man().GetUndo()->CanUndo() && undone < 100000) {
        SendKey({Qt::Key_Z, Qt::ControlModifier, "\x1a"});
        ++undone;
    }
    // The storm edited (a view that ignored its keys would pass the rest).
    EXPECT_GT(undone, 50) << where;
    ExpectConsistent("after undoing everything, " + where);
    EXPECT_EQ(WithoutEmptyTopLeaves(TreeItems(Man())), WithoutEmptyTopLeaves(start))
        << "after undoing " << undone << " steps, " << where;
    for (int i = 0; i < undone; ++i)
        SendKey({Qt::Key_Y, Qt::ControlModifier, "\x19"});
    ExpectConsistent("after redoing everything, " + where);
    EXPECT_EQ(WithoutEmptyTopLeaves(TreeItems(Man())), WithoutEmptyTopLeaves(end))
        << "after redoing " << undone << " steps, " << where;
}

// 108, 166 and 291 once found the layout left behind by a deletion of
// several items whose children stayed.
INSTANTIATE_TEST_SUITE_P(Seeds, EditViewRandom, testing::Values(1u, 2u, 3u, 108u, 166u, 291u, 20261213u));

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
