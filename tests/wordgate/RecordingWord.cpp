/*
 * Stands in for the word-processor automation objects with gmock mocks whose default actions
 * append a readable line to log, so a test can compare the whole sequence of calls the engine
 * made. The constructor wires the object graph: the documents, one document, its paragraphs, one
 * paragraph, its range and list format, the styles and the window's view, with each call returning
 * the same member object. Factory gives the engine a function that builds a fresh NiceMock
 * application on each call, tied to those same members. OnWordGateState writes the engine's
 * reports into the same log, so calls and reports appear interleaved.
 */
#include "RecordingWord.h"

namespace wordgate_test {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::ReturnRef;

// m_count starts at initialParagraphs; Paragraphs.Count returns it and Paragraphs.Add raises it by
// one, so the count the engine sees includes its own additions.
CRecordingWord::CRecordingWord(std::string version, long initialParagraphs)
    : m_version(std::move(version)), m_count(initialParagraphs) {
    // Every Documents.Add returns the same document member, so whatever the engine sets on any new
    // document is logged against this one object.
    ON_CALL(documents, Add()).WillByDefault(Invoke([this]() -> CWordDocument& {
        log.push_back("Documents.Add");
        return document;
    }));
    ON_CALL(document, Paragraphs()).WillByDefault(ReturnRef(paragraphs));
    ON_CALL(document, Styles()).WillByDefault(ReturnRef(styles));
    ON_CALL(document, Activate()).WillByDefault(Invoke([this] {
        log.push_back("Document.Activate");
    }));
    ON_CALL(document, SetTitle(_)).WillByDefault(Invoke([this](std::string_view title) {
        log.push_back("Document.Title=" + std::string(title));
    }));
    ON_CALL(document, SaveAs(_, _))
        .WillByDefault(Invoke([this](const std::string& name, bool replace) {
            log.push_back("Document.SaveAs(" + name + "," + std::to_string(replace) + ")");
        }));
    ON_CALL(document, Close(_)).WillByDefault(Invoke([this](bool save) {
        log.push_back("Document.Close(" + std::to_string(save) + ")");
    }));
    ON_CALL(window, View()).WillByDefault(ReturnRef(view));
    ON_CALL(view, SetType(_)).WillByDefault(Invoke([this](int type) {
        log.push_back("View.Type=" + std::to_string(type));
    }));
    ON_CALL(paragraphs, Count()).WillByDefault(Invoke([this] {
        log.push_back("Paragraphs.Count");
        return m_count;
    }));
    // Any index returns the one paragraph; the index is visible only in the log line.
    ON_CALL(paragraphs, Item(_)).WillByDefault(Invoke([this](long index) -> CWordParagraph& {
        log.push_back("Paragraphs.Item(" + std::to_string(index) + ")");
        return paragraph;
    }));
    ON_CALL(paragraphs, Add()).WillByDefault(Invoke([this]() -> CWordParagraph& {
        log.push_back("Paragraphs.Add");
        ++m_count;
        return paragraph;
    }));
    ON_CALL(paragraph, Range()).WillByDefault(ReturnRef(range));
    ON_CALL(paragraph, SetOutlineLevel(_)).WillByDefault(Invoke([this](int level) {
        log.push_back("Paragraph.OutlineLevel=" + std::to_string(level));
    }));
    ON_CALL(paragraph, Reset()).WillByDefault(Invoke([this] { log.push_back("Paragraph.Reset"); }));
    ON_CALL(paragraph, Indent()).WillByDefault(Invoke([this] {
        log.push_back("Paragraph.Indent");
    }));
    ON_CALL(range, SetText(_)).WillByDefault(Invoke([this](std::string_view text) {
        log.push_back("Range.Text=" + std::string(text));
    }));
    // The style is named by finding its address among those handed out by Styles.Item; a style
    // obtained anywhere else is logged as "?".
    ON_CALL(range, SetStyle(_)).WillByDefault(Invoke([this](CWordStyle& style) {
        std::string name = "?";
        for (auto& [styleName, s] : m_styles)
            if (&s == &style)
                name = styleName;
        log.push_back("Range.Style=" + name);
    }));
    ON_CALL(range, ListFormat()).WillByDefault(::testing::Return(&listFormat));
    ON_CALL(listFormat, ApplyBulletDefault()).WillByDefault(Invoke([this] {
        log.push_back("ListFormat.ApplyBulletDefault");
    }));
    ON_CALL(listFormat, ListIndent()).WillByDefault(Invoke([this] {
        log.push_back("ListFormat.ListIndent");
    }));
    // Returns the style already made for that name, or makes and keeps a new one, so asking twice
    // for a name gives the same object and Range.Style can name it.
    ON_CALL(styles, Item(_)).WillByDefault(Invoke([this](const std::string& name) -> CWordStyle& {
        log.push_back("Styles.Item(" + name + ")");
        for (auto& [styleName, style] : m_styles)
            if (styleName == name)
                return style;
        return m_styles.emplace_back(name, MockStyle()).second;
    }));
}

WordApplicationFactory CRecordingWord::Factory() {
    // Each call logs CreateApplication and builds a new application; NiceMock keeps calls without
    // a set default from raising warnings.
    return [this]() -> std::unique_ptr<CWordApplication> {
        log.push_back("CreateApplication");
        auto application = std::make_unique<NiceMock<MockApplication>>();
        ON_CALL(*application, Documents()).WillByDefault(ReturnRef(documents));
        ON_CALL(*application, ActiveWindow()).WillByDefault(ReturnRef(window));
        ON_CALL(*application, Version()).WillByDefault(Invoke([this] {
            log.push_back("Application.Version");
            return m_version;
        }));
        ON_CALL(*application, SetVisible(_)).WillByDefault(Invoke([this](bool visible) {
            log.push_back("Application.Visible=" + std::to_string(visible));
        }));
        ON_CALL(*application, Quit()).WillByDefault(Invoke([this] {
            log.push_back("Application.Quit");
        }));
        // onCreate runs after the defaults are set, so a test can replace them or add expectations
        // for this application.
        if (onCreate)
            onCreate(*application);
        return application;
    };
}

int CRecordingWord::OnWordGateState(int state, int* parameter) {
    // The parameter is printed only when it is non-null, then onReport sees the report; the return
    // value is always 0.
    log.push_back("Report " + std::to_string(state) +
                  (parameter != nullptr ? " " + std::to_string(*parameter) : std::string()));
    if (onReport)
        onReport(state, parameter);
    return 0;
}

} // namespace wordgate_test
