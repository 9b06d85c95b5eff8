/*
 * Shared fixture for the program tests. Each test gets a temporary folder holding the program's
 * settings, data, runtime and home folders, plus a desktop folder recorded as the Path preference.
 * A dialog recorder answers the program's questions. Start builds the application in this process
 * from parsed arguments, Frame and Docs reach into it, MakeOutline writes outline files through a
 * separate template, and OpenPaths lists the open outlines. SpinUntil keeps the event loop running
 * while a test waits.
 */
#pragma once

#include "CommandLine.h"
#include "DialogRecorder.h"
#include "MainFrame.h"
#include "OutlineDoc.h"
#include "OutlineDocTemplate.h"
#include "Preferences.h"
#include "VorlathApp.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include "kv_fileio/AppRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv_program_test {

// Runs the event loop until `done` or the deadline; the result of `done`.
inline bool SpinUntil(const std::function<bool()>& done, int ms = 10000) {
    // Each pass handles events for up to 20 ms, then sleeps 2 ms. done is checked before the
    // deadline, so a condition that is already true returns at once.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A program with its own settings, data, runtime folder and desktop folder
// in a temporary folder, its questions answered by the recorder.
class ProgramTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir and desk exist before these environment
    // members use dir / "config" and the rest.
    ProgramTest()
        : m_config("XDG_CONFIG_HOME", dir / "config"), m_data("XDG_DATA_HOME", dir / "data"),
          m_run("KELVORA_RUNTIME_DIR", dir / "run"), m_home("HOME", dir.Path()) {
        std::filesystem::create_directories(desk);
        kv_gen::CAppRegistry registry;
        registry.SetRegistryKey(kCompanyName, kApplicationName);
        registry.OpenSection(kPreferencesSection);
        registry.WriteString("Path", desk.c_str());
        registry.CloseSection();
    }
    // Resetting here destroys the application before the ScopedEnv members restore the
    // environment, because members are destroyed only after this body runs.
    ~ProgramTest() override { app.reset(); }

    // Starts the program in this process with the given arguments.
    bool Start(const QStringList& args = {}) {
        app = std::make_unique<CVorlathApp>();
        int exitCode = 0;
        // Relative arguments resolve against the temporary folder. The exit code is discarded.
        return app->InitInstance(SCommandLine::Parse(args, dir.Path()), exitCode);
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    COutlineDocTemplate& Docs() { return app->Template(); }

    // Writes an outline file with `title` and one item per text.
    std::string MakeOutline(const std::string& path, const std::string& title,
                            const std::vector<std::string>& texts = {"First"}) {
        COutlineDocTemplate scratch(dir.Path());
        COutlineDoc* doc = scratch.NewDocument();
        EXPECT_NE(doc, nullptr);
        COutlineMan& outline = doc->GetOutline();
        // A new document already has one item, which takes the first text; each later text gets an
        // appended item.
        CTreeNode* node = outline.GetTree().GetRoot()->GetFirstChild();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i != 0)
                node = outline.AppendEmptyItem();
            node->GetItem().Text().SetText(texts[i]);
        }
        doc->SetOutlineTitle(title);
        EXPECT_TRUE(doc->OnSaveDocument(path));
        return path;
    }
    std::vector<std::string> OpenPaths() {
        std::vector<std::string> paths;
        for (const auto& doc : Docs().GetDocuments())
            if (!doc->IsFilingCabinet())
                paths.push_back(doc->GetPathName());
        return paths;
    }

    kv_test::TempDir dir;
    const std::string desk = dir / "desk";
    kv_ui::CDialogRecorder recorder;
    std::unique_ptr<CVorlathApp> app;

private:
    kv_test::ScopedEnv m_config;
    kv_test::ScopedEnv m_data;
    kv_test::ScopedEnv m_run;
    kv_test::ScopedEnv m_home;
};

} // namespace kv_program_test
