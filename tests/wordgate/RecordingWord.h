#pragma once

#include "wordgate/WordGate.h"
#include "wordgate/WordObjects.h"

#include <gmock/gmock.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wordgate_test {

using namespace wordgate;

class MockStyle : public CWordStyle {};

class MockStyles : public CWordStyles {
public:
    MOCK_METHOD(CWordStyle&, Item, (const std::string& name), (override));
};

class MockListFormat : public CWordListFormat {
public:
    MOCK_METHOD(void, ApplyBulletDefault, (), (override));
    MOCK_METHOD(void, ListIndent, (), (override));
};

class MockRange : public CWordRange {
public:
    MOCK_METHOD(void, SetText, (std::string_view text), (override));
    MOCK_METHOD(void, SetStyle, (CWordStyle & style), (override));
    MOCK_METHOD(CWordListFormat*, ListFormat, (), (override));
};

class MockParagraph : public CWordParagraph {
public:
    MOCK_METHOD(CWordRange&, Range, (), (override));
    MOCK_METHOD(void, SetOutlineLevel, (int level), (override));
    MOCK_METHOD(void, Reset, (), (override));
    MOCK_METHOD(void, Indent, (), (override));
};

class MockParagraphs : public CWordParagraphs {
public:
    MOCK_METHOD(long, Count, (), (override));
    MOCK_METHOD(CWordParagraph&, Item, (long index), (override));
    MOCK_METHOD(CWordParagraph&, Add, (), (override));
};

class MockDocument : public CWordDocument {
public:
    MOCK_METHOD(CWordParagraphs&, Paragraphs, (), (override));
    MOCK_METHOD(CWordStyles&, Styles, (), (override));
    MOCK_METHOD(void, Activate, (), (override));
    MOCK_METHOD(void, SetTitle, (std::string_view title), (override));
    MOCK_METHOD(void, SaveAs, (const std::string& fileName, bool replace), (override));
    MOCK_METHOD(void, Close, (bool saveChanges), (override));
};

class MockDocuments : public CWordDocuments {
public:
    MOCK_METHOD(CWordDocument&, Add, (), (override));
};

class MockView : public CWordView {
public:
    MOCK_METHOD(void, SetType, (int type), (override));
};

class MockWindow : public CWordWindow {
public:
    MOCK_METHOD(CWordView&, View, (), (override));
};

class MockApplication : public CWordApplication {
public:
    MOCK_METHOD(CWordDocuments&, Documents, (), (override));
    MOCK_METHOD(CWordWindow&, ActiveWindow, (), (override));
    MOCK_METHOD(std::string, Version, (), (override));
    MOCK_METHOD(void, SetVisible, (bool visible), (override));
    MOCK_METHOD(void, Quit, (), (override));
};

// A word processor that writes down every call that acts (property reads
// that only hand out an object are left out) and every report the engine
// sends, in one transcript: "Paragraphs.Item(2)", "Range.Text=abc",
// "Report 2 1". One object of each kind stands for all of that kind; the
// paragraph count is kept so that Item(Count) names the right index.
// Tests add their own EXPECT_CALLs or ON_CALLs on the mocks to inject faults.
class CRecordingWord : public CWordGateReportWindow {
public:
    explicit CRecordingWord(std::string version = "16.0", long initialParagraphs = 1);

    // The factory to give the engine; the application it makes is this one's.
    WordApplicationFactory Factory();
    int OnWordGateState(int state, int* parameter) override;

    // Runs during every report after it is written down (Cancel, a second task).
    std::function<void(int state, int* parameter)> onReport;

    // Runs on each application the factory makes, before the engine gets
    // it (the engine owns and destroys it).
    std::function<void(MockApplication&)> onCreate;

    std::vector<std::string> log;
    ::testing::NiceMock<MockDocuments> documents;
    ::testing::NiceMock<MockDocument> document;
    ::testing::NiceMock<MockWindow> window;
    ::testing::NiceMock<MockView> view;
    ::testing::NiceMock<MockParagraphs> paragraphs;
    ::testing::NiceMock<MockParagraph> paragraph;
    ::testing::NiceMock<MockRange> range;
    ::testing::NiceMock<MockListFormat> listFormat;
    ::testing::NiceMock<MockStyles> styles;

private:
    std::string m_version;
    long m_count;
    std::deque<std::pair<std::string, MockStyle>> m_styles;
};

} // namespace wordgate_test
