// The script site: the calling order, the error flag and report, the
// objects it holds, and the watchdog.
#include "scriptnest/SimpleSite.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using scriptnest::CSimpleSite;

class RecordingReporter : public scriptnest::IScriptReporter {
public:
    void ReportScriptError(const QString& message) override {
        reports.push_back(message.toStdString());
    }
    std::vector<std::string> reports;
};

class SimpleSiteTest : public testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "scriptnest_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        ASSERT_EQ(m_site.Initialize(), scriptnest::kSOk);
    }

    // The error flag after running `text`.
    short Run(const QString& text) {
        EXPECT_EQ(m_site.ParseScript(text), scriptnest::kSOk);
        short error = -1;
        EXPECT_EQ(m_site.get_error(&error), scriptnest::kSOk);
        return error;
    }

    static std::shared_ptr<QObject> Named(const char* name) {
        auto object = std::make_shared<QObject>();
        object->setObjectName(name);
        return object;
    }

    RecordingReporter m_reporter;
    CSimpleSite m_site{m_reporter};
};

// A failure sets the flag to exactly 1 and the next good text clears it;
// what a text declares stays for the next.
TEST_F(SimpleSiteTest, ErrorFlagFollowsEachText) {
    EXPECT_EQ(Run("var kept = 2;"), 0);
    EXPECT_EQ(Run("nothing.here"), 1);
    EXPECT_EQ(Run("if (kept !== 2) throw new Error('lost');"), 0);
    EXPECT_EQ(m_reporter.reports.size(), 1u);
    EXPECT_EQ(m_site.GetLCID(), 9u);
}

// The report: source, the line counted from 1, the description, the line.
TEST_F(SimpleSiteTest, ReportsNameTheLine) {
    const struct {
        const char* text;
        const char* report;
    } cases[] = {
        {"var a = 1;\nvar b = ;\n",
         "SyntaxError\n[Line: 2] Expected token `numeric literal'\nvar b = ;"},
        {"var a = 1;\r\n\r\nmissing.call();",
         "ReferenceError\n[Line: 3] missing is not defined\nmissing.call();"},
        {"throw 'boom'", "Uncaught exception\n[Line: 1] boom\nthrow 'boom'"},
        {"\nthrow new RangeError('far')", "RangeError\n[Line: 2] far\nthrow new RangeError('far')"},
        {"[].x.y", "TypeError\n[Line: 1] Cannot read property 'y' of undefined\n[].x.y"},
    };
    for (const auto& c : cases) {
        m_reporter.reports.clear();
        EXPECT_EQ(Run(c.text), 1) << c.text;
        ASSERT_EQ(m_reporter.reports.size(), 1u) << c.text;
        EXPECT_EQ(m_reporter.reports[0], c.report);
    }
}

// No fixed buffer: a long description arrives whole.
TEST_F(SimpleSiteTest, LongReportsArriveWhole) {
    EXPECT_EQ(Run("throw new Error('%1 ' + 'x'.repeat(5000))"), 1);
    ASSERT_EQ(m_reporter.reports.size(), 1u);
    EXPECT_EQ(m_reporter.reports[0].substr(0, 20), "Error\n[Line: 1] %1 x");
    EXPECT_NE(m_reporter.reports[0].find(std::string(5000, 'x') + "\nthrow"), std::string::npos);
}

// Names keep their letter case; the object added last under a name answers.
TEST_F(SimpleSiteTest, NamedObjects) {
    EXPECT_EQ(m_site.AddObject("Doc", Named("first")), scriptnest::kSOk);
    EXPECT_EQ(m_site.AddObject("Doc", Named("second")), scriptnest::kSOk);
    EXPECT_EQ(Run("if (Doc.objectName !== 'second') throw Doc.objectName;"), 0);
    EXPECT_EQ(Run("if (typeof doc !== 'undefined') throw 'found';"), 0);
    EXPECT_EQ(m_site.AddObject("Null", nullptr), scriptnest::kEPointer);
}

// The site keeps its objects alive; its end ends them and the engine.
TEST_F(SimpleSiteTest, SiteOwnsItsObjects) {
    std::weak_ptr<QObject> watched;
    {
        RecordingReporter reporter;
        CSimpleSite site(reporter);
        ASSERT_EQ(site.Initialize(), scriptnest::kSOk);
        auto object = Named("held");
        watched = object;
        site.AddObject("Held", std::move(object));
        site.ParseScript("if (Held.objectName !== 'held') throw 'gone';");
        short error = -1;
        site.get_error(&error);
        EXPECT_EQ(error, 0);
        EXPECT_FALSE(watched.expired());
        // No CleanUp: the destructor does it.
    }
    EXPECT_TRUE(watched.expired());
}

// CleanUp drops what scripts declared but keeps the objects, which a new
// engine gets; without an engine a text fails.
TEST_F(SimpleSiteTest, CleanUpAndRestart) {
    m_site.AddObject("Kept", Named("kept"));
    EXPECT_EQ(Run("var declared = 1;"), 0);
    EXPECT_EQ(m_site.CleanUp(), scriptnest::kSOk);
    EXPECT_EQ(m_site.ParseScript("1"), scriptnest::kEUnexpected);
    short error = 0;
    m_site.get_error(&error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(m_reporter.reports.size(), 1u);
    EXPECT_EQ(m_reporter.reports[0], "Script host\n[Line: 0] The script engine is not running.\n");
    ASSERT_EQ(m_site.Initialize(), scriptnest::kSOk);
    EXPECT_EQ(Run("if (Kept.objectName !== 'kept') throw 'lost';"), 0);
    EXPECT_EQ(Run("declared"), 1);
}

// An endless text is stopped and reported; the engine runs the next one.
TEST_F(SimpleSiteTest, WatchdogStopsEndlessScripts) {
    m_site.SetTimeout(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("var n = 0;\nwhile (1) { ++n; }"), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_EQ(m_reporter.reports.size(), 1u);
    // The engine tells no line of an interrupted run.
    EXPECT_EQ(m_reporter.reports[0],
              "Script timeout\n[Line: 0] The script ran longer than 0.2 s and was stopped.\n");
    EXPECT_EQ(Run("n > 0 ? 1 : undefined.x"), 0);
}

// Scripts format in English whatever the host's locale, which stays.
TEST_F(SimpleSiteTest, ScriptsRunInEnglish) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Run("var s = new Date(2020, 0, 15).toLocaleDateString();\n"
                  "if (s.indexOf('January') < 0 && s.indexOf('1/15/') < 0) throw s;"),
              0);
    EXPECT_EQ(QLocale().language(), QLocale::German);
    QLocale::setDefault(saved);
    EXPECT_TRUE(m_reporter.reports.empty()) << m_reporter.reports[0];
}

} // namespace
