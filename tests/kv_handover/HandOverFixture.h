// A program of its own for each test: a runtime folder, settings, outline
// documents in a folder and a fake main window over them.
#pragma once

#include "FakeMainWindow.h"
#include "HandOver.h"

#include "DialogRecorder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "kv_fileio/OneAppInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kv_handover_test {

// Runs the event loop until `done` holds or `timeoutMs` passed; true when
// it holds.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    PumpUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// A process of the suite's (the conduit, the dying program) in the test's
// runtime folder, its output read as it comes.
class Child {
public:
    Child(const QString& program, const QStringList& args, const std::string& runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELVORA_RUNTIME_DIR", QString::fromStdString(runtimeDir));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, args);
    }
    ~Child() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool Finished() const { return m_process.state() == QProcess::NotRunning; }
    // Pumps the event loop until the process ends; its exit code, or -1 when
    // it crashed or did not end in time.
    int Wait(int timeoutMs = 40000) {
        if (!PumpUntil([this] { return Finished(); }, timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    std::string Output() {
        m_output += m_process.readAll().toStdString();
        return m_output;
    }
    bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    std::string m_output;
};

class HandOverTest : public ::testing::Test {
protected:
    HandOverTest()
        : m_runtimeEnv("KELVORA_RUNTIME_DIR", runtime.Path()),
          m_configEnv("XDG_CONFIG_HOME", config.Path()) {}

    // This process becomes the running program: it takes the mutex and
    // serves the window.
    void StartProgram() {
        ASSERT_EQ(kv_gen::COneAppInstance().InitInstance(nullptr), 1);
        ASSERT_TRUE(handOver.Listen());
    }

    // A saved outline titled `title` whose first item reads `text`.
    COutlineDoc* MakeOutline(const std::string& title, const std::string& text) {
        COutlineDoc* doc = window.docs.NewDocument();
        doc->SetOutlineTitle(title);
        Type(*doc, text);
        EXPECT_TRUE(doc->Save());
        return doc;
    }
    static void Type(COutlineDoc& doc, const std::string& text) {
        CTreeNode* first = doc.GetOutline().GetTree().GetRoot()->GetFirstChild();
        bool ok = false;
        doc.GetOutline().InsertText(first, {0, 0}, text, ok);
        EXPECT_TRUE(ok);
        doc.SetModifiedFlag(true);
    }
    // The first item's text of the file, read by a fresh document.
    std::string FirstItemOnDisk(const std::string& path) {
        COutlineDocTemplate other(outlines.Path());
        COutlineDoc* doc = other.OpenDocumentFile(path);
        if (doc == nullptr)
            return "<unreadable>";
        CTreeNode* first = doc->GetOutline().GetTree().GetRoot()->GetFirstChild();
        return first ? first->GetItem().Text().GetText() : "";
    }

    static QString ConduitPath() { return QStringLiteral(KV_CONDUIT_PATH); }
    std::unique_ptr<Child> StartConduit(const QStringList& args) {
        return std::make_unique<Child>(ConduitPath(), args, runtime.Path());
    }

    kv_test::TempDir runtime;
    kv_test::TempDir config;
    kv_test::TempDir outlines;

private:
    kv_test::ScopedEnv m_runtimeEnv;
    kv_test::ScopedEnv m_configEnv;

protected:
    kv_ui::CDialogRecorder recorder;
    FakeMainWindow window{outlines.Path()};
    CHandOver handOver{window};
};

} // namespace kv_handover_test
