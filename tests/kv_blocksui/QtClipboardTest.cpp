// The outline clipboard and drag data with Qt: the block byte for byte under
// its format name, the text converted to and from Windows-1252.
#include "OutlineBlock.h"
#include "OutlineBlockCommands.h"
#include "OutlineMime.h"
#include "QtClipboard.h"
#include "QtDropSource.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class QtClipboardTest : public testing::Test {
protected:
    // Builds the outline every test starts from, whose Shape is "0caf\xE9 1b"; clearing the
    // clipboard keeps one test's data from reaching the next.
    void SetUp() override {
        m_man.Create(true);
        CTreeNode* a = First();
        bool ok = false;
        m_man.InsertText(a, TextPos{}, "caf\xE9", ok); // "café" in Windows-1252
        CTreeNode* b = m_man.CreateItem(a);
        m_man.InsertText(b, TextPos{}, "b", ok);
        m_man.Indent(b);
        QGuiApplication::clipboard()->clear();
    }
    CTreeNode* First() { return m_man.GetTree().GetRoot()->GetFirstChild(); }
    // Walks the items in preorder, writing each as its level followed by its text, separated by
    // spaces.
    std::string Shape() {
        std::string out;
        for (CTreeNode* n = First(); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
            out += (out.empty() ? "" : " ") + std::to_string(n->GetItem().m_level) +
                   std::string(n->GetItem().Text().GetText());
        return out;
    }
    COutlineMan m_man;
};

TEST_F(QtClipboardTest, CopyOffersTheBlockByteForByteAndTheTextInUnicode) {
    COutlineMan::NodeList list;
    m_man.CollectSubtree(First(), list);
    const kv_gen::CMemBlock block = m_man.WriteBlock(list);
    {
        CQtClipboard clipboard;
        ASSERT_TRUE(CopyItems(m_man, list, clipboard));
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The format name ends in a space, and only that exact name counts, as the next test shows.
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1("OutlineData 1.0 ")));
    const QByteArray bytes = mime->data(QString::fromLatin1("OutlineData 1.0 "));
    ASSERT_EQ(static_cast<size_t>(bytes.size()), block.Size());
    EXPECT_EQ(std::memcmp(bytes.constData(), block.Data(), block.Size()), 0);
    // Byte E9 arrives as U+00E9, and each item's text ends in '\n', the last one included.
    EXPECT_EQ(mime->text(), QString::fromUtf8("caf\xC3\xA9\nb\n"));

    // Pasted back: the block wins, and lands after the item.
    CQtClipboard clipboard;
    CTreeNode* caret = First();
    TextPos pos;
    EXPECT_EQ(Paste(m_man, caret, pos, clipboard), PasteOutcome::kBlock);
    EXPECT_EQ(Shape(), "0caf\xE9 1b 0caf\xE9 1b");
}

TEST_F(QtClipboardTest, TheFormatNameWithoutItsTrailingSpaceIsNoOutlineData) {
    // setMimeData gives the object to the clipboard, which deletes it.
    auto* mime = new QMimeData;
    COutlineMan::NodeList list;
    m_man.CollectSubtree(First(), list);
    const kv_gen::CMemBlock block = m_man.WriteBlock(list);
    mime->setData(QString::fromLatin1("OutlineData 1.0"),
                  QByteArray(reinterpret_cast<const char*>(block.Data()),
                             static_cast<qsizetype>(block.Size())));
    QGuiApplication::clipboard()->setMimeData(mime);
    CQtClipboard clipboard;
    EXPECT_FALSE(clipboard.IsAvailable(CKVClipboard::kOutlineData));
    EXPECT_TRUE(clipboard.GetData(CKVClipboard::kOutlineData).IsNull());
}

TEST_F(QtClipboardTest, PlainTextIsPastedIntoItemsAndTextWindows1252CannotHoldIsRefused) {
    struct Case {
        const char* utf8;
        bool rich;
        PasteOutcome outcome;
        std::string shape;
    };
    // U+20AC becomes byte 0x80 and "\r\n" counts as one break; a character outside Windows-1252
    // pastes nothing, and HTML beside the text makes the paste rich text, leaving the outline
    // alone.
    const Case cases[] = {
        // At the start of the first item: its text moves to the new item, which
        // follows the item's subtree.
        {"x\ny", false, PasteOutcome::kText, "0x 1b 0ycaf\xE9"},
        {"\xE2\x82\xAC\r\n1", false, PasteOutcome::kText, "0\x80 1b 01caf\xE9"},
        {"x\xCE\xA9", false, PasteOutcome::kNothing, "0caf\xE9 1b"}, // a Greek capital omega
        {"x", true, PasteOutcome::kRichText, "0caf\xE9 1b"},
    };
    for (const Case& c : cases) {
        // Each case starts from the two-item outline and an empty clipboard; the outline is remade
        // afterwards.
        SetUp();
        auto* mime = new QMimeData;
        mime->setText(QString::fromUtf8(c.utf8));
        if (c.rich)
            mime->setHtml(QStringLiteral("<b>x</b>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        CQtClipboard clipboard;
        CTreeNode* caret = First();
        TextPos pos;
        EXPECT_EQ(Paste(m_man, caret, pos, clipboard), c.outcome) << c.utf8;
        EXPECT_EQ(Shape(), c.shape) << c.utf8;
        m_man.Close();
        m_man.Create(true);
    }
}

TEST_F(QtClipboardTest, DragDataCarriesTheBlockAndTheTextAndTheCursorsDiffer) {
    COutlineMan::NodeList list;
    m_man.CollectSubtree(First(), list);
    const kv_gen::CMemBlock block = m_man.WriteBlock(list);
    const auto mime = NewOutlineMime(block, m_man.BlockText(list));
    ASSERT_TRUE(HasOutlineBlock(mime.get()));
    const kv_gen::CMemBlock back = OutlineBlockOf(mime.get());
    ASSERT_EQ(back.Size(), block.Size());
    EXPECT_EQ(std::memcmp(back.Data(), block.Data(), block.Size()), 0);
    std::string text;
    ASSERT_TRUE(PlainTextOf(mime.get(), text));
    // Unlike the clipboard's Unicode text, drag text comes back in Windows-1252 with "\r\n" line
    // ends.
    EXPECT_EQ(text, "caf\xE9\r\nb\r\n");
    const QImage copy = CQtDropSrc::DragCursor(true).toImage();
    const QImage move = CQtDropSrc::DragCursor(false).toImage();
    EXPECT_FALSE(copy.isNull());
    EXPECT_NE(copy, move);
}

} // namespace

int main(int argc, char** argv) {
    // Runs before QGuiApplication so Google Test takes its own flags out of argv first.
    testing::InitGoogleTest(&argc, argv);
    // No display is needed, also when the tests are only being listed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made only after QT_QPA_PLATFORM is set, since the platform is chosen when the application is
    // constructed.
    QGuiApplication app(argc, argv);
    kv_gen::setUnfiledCategoryName("Unfiled");
    return RUN_ALL_TESTS();
}
