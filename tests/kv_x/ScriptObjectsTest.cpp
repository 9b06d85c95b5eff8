// The automation objects as scripts see them: the same members under the
// same names, failures thrown as Errors that carry the code.
#include "OutlineFixture.h"
#include "OutlineGenerator.h"

#include "kv_x/HResult.h"
#include "kv_x/LiveObjects.h"
#include "kv_x/OutlDoc.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace kv_x_test {
namespace {

// Each test gets an engine with the document exposed as Doc and the file's path as path. The file
// holds Top (with a note and a check mark), Child one level under it, and Second.
class ScriptObjectsTest : public OutlineTest {
protected:
    void SetUp() override {
        OutlineTest::SetUp();
        // The application object is needed before the engine is made.
        EnsureApplication();
        WriteRawOutline(m_dir / "s.kvo",
                        {{0, "Top", "note", true}, {1, "Child", ""}, {0, "Second", ""}});
        m_engine = std::make_unique<QJSEngine>();
        m_doc = std::make_unique<kv_x::COutlDoc>();
        // CppOwnership keeps the engine's garbage collector from deleting the document that m_doc
        // owns.
        QJSEngine::setObjectOwnership(m_doc.get(), QJSEngine::CppOwnership);
        m_engine->globalObject().setProperty("Doc", m_engine->newQObject(m_doc.get()));
        m_engine->globalObject().setProperty("path", QString::fromStdString(m_dir / "s.kvo"));
    }
    void TearDown() override {
        // The engine goes first, while the document its wrapper refers to still exists.
        m_engine.reset();
        m_doc.reset();
        // Objects that scripts dropped are deleted by a posted event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(kv_x::LiveObjectCount(), 0);
        OutlineTest::TearDown();
    }

    // The value of `script`, or "throws <number> <message>".
    std::string Run(const QString& script) {
        // A thrown failure comes back as an Error value whose number and message properties carry
        // the result code and its text.
        QJSValue value = m_engine->evaluate(script);
        if (value.isError())
            return "throws " + value.property("number").toString().toStdString() + " " +
                   value.property("message").toString().toStdString();
        return value.toString().toStdString();
    }

    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<kv_x::COutlDoc> m_doc;
};

// The cases run in order against one engine, so later scripts rely on the globals top, child and
// held set by earlier ones. Booleans joined into strings print as 1 and 0. Item(2.9) truncates to
// index 2. 4294967297 is 2^32 + 1, which would wrap to 1 if cut to 32 bits, yet it is rejected.
TEST_F(ScriptObjectsTest, MembersUnderTheirNames) {
    const struct {
        const char* script;
        const char* result;
    } cases[] = {
        {"Doc.loadFile(path)", "1"},
        {"Doc.getChildren().Count", "2"},
        {"var top = Doc.getChildren().Item(1); [top.text, top.note, top.checked, top.level, "
         "top.childCount, top.hasNote].join('|')",
         "Top|note|1|0|1|1"},
        {"var child = top.getChildren().Item(1); [child.text, child.level, child.checked, "
         "child.parent.text, top.parent === null].join('|')",
         "Child|1|0|Top|true"},
        {"top.text = 'x'; top.checked = 0; top.note = 'y'; [top.text, top.checked, "
         "top.note].join('|')",
         "Top|1|note"},
        {"top.extraText = 'more'; Doc.getChildren().Item(1).extraText", "more"},
        {"Doc.getChildren().Item(2.9).text", "Second"},
        {"Doc.html = '<b>'; Doc.exportFolder = '/x'; Doc.html + Doc.exportFolder", "<b>/x"},
        {"Doc.getChildren().Item(0)", "throws -2147024809 The parameter is incorrect."},
        {"Doc.getChildren().Item(3)", "throws -2147024809 The parameter is incorrect."},
        {"Doc.getChildren().Item(-Infinity)", "throws -2147024809 The parameter is incorrect."},
        {"Doc.getChildren().Item(NaN)", "throws -2147024809 The parameter is incorrect."},
        {"Doc.getChildren().Item(4294967297)", "throws -2147024809 The parameter is incorrect."},
        {"Doc.getChildren()._NewEnum", "throws -2147467261 Invalid pointer"},
        // A reload leaves held items and collections failing, not dangling.
        {"var held = Doc.getChildren(); Doc.loadFile(path + '.missing')", "0"},
        {"Doc.getChildren().Count", "0"},
        {"held.Count", "throws -2147417848 The object invoked has disconnected from its clients."},
        {"top.text", "throws -2147417848 The object invoked has disconnected from its clients."},
        {"child.parent",
         "throws -2147417848 The object invoked has disconnected from its clients."},
        {"top.extraText = 'z'",
         "throws -2147417848 The object invoked has disconnected from its clients."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(c.script), c.result) << c.script;
    // The signed form scripts see is 0x80070057 read as a signed 32-bit number.
    EXPECT_EQ(kv_x::kEInvalidArg, -2147024809);
}

// A name from a script reaches the file system as its UTF-8 bytes, even
// with letters that Windows-1252 has not.
TEST_F(ScriptObjectsTest, FileNamesFromScriptsAreUtf8) {
    const std::string name = "\xD0\xB6\xC3\xA9\xE2\x82\xAC.kvo"; // "жé€.kvo"
    WriteRawOutline(m_dir / name, Indents({0, 0, 0}));
    m_engine->globalObject().setProperty("other", QString::fromStdString(m_dir / name));
    // "1 3" is the loaded flag followed by the file's three top-level items.
    EXPECT_EQ(Run("Doc.loadFile(other) + ' ' + Doc.getChildren().Count"), "1 3");
}

// Walking an outline makes an object per item and collection; they all go
// once the engine does.
TEST_F(ScriptObjectsTest, LiveObjectsReturnToZero) {
    // The first argument is the item count, which the script's walk must return as 300.
    kvtool::WriteNewOutline(m_dir / "g.kvo", "", kvtool::GenerateOutline(300, 5));
    m_engine->globalObject().setProperty("g", QString::fromStdString(m_dir / "g.kvo"));
    EXPECT_EQ(Run("function walk(c) { var n = 0; for (var i = 1; i <= c.Count; ++i) "
                  "{ ++n; n += walk(c.Item(i).getChildren()); } return n; }"
                  "Doc.loadFile(g); walk(Doc.getChildren())"),
              "300");
    // Objects the script made stay alive while the engine holds them, at least one per item.
    // TearDown checks they drop to zero once the engine is gone.
    EXPECT_GE(kv_x::LiveObjectCount(), 300);
}

} // namespace
} // namespace kv_x_test
