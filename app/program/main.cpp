// The desktop program: `kelvora [FILE...]`, `kelvora /p FILE`, and Qt's own
// options (-platform offscreen). A second start hands its files to the
// running copy and ends.
#include "CommandLine.h"
#include "Dialogs.h"
#include "GuardedApplication.h"
#include "MainFrame.h"
#include "Messages.h"
#include "QtDialogFactory.h"
#include "QtMessageSink.h"
#include "VorlathApp.h"

#include <QDir>

#include <chrono>

int main(int argc, char** argv) {
    // This is taken before the application object exists, so the time handed to
    // QuitAfterFirstPaint covers Qt's start-up as well.
    const qint64 startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    CGuardedApplication app(argc, argv);
    // The icons live in the program library's resources.
    Q_INIT_RESOURCE(kelvora);
    QApplication::setApplicationName("Kelvora");
    QApplication::setApplicationDisplayName("Kelvora");
    QApplication::setDesktopFileName("kelvora");
    QApplication::setWindowIcon(QIcon(":/kelvora/kelvora.png"));

    kv_ui::CQtMessageSink sink;
    kv_ui::CQtDialogFactory dialogs;
    // These are installed before InitInstance, so messages and dialogs shown during start-up go
    // through them, unparented until the main frame exists.
    kv_ui::CMessages::SetSink(&sink);
    kv_ui::CDialogs::Set(&dialogs);

    QStringList args = QApplication::arguments();
    // Drops the program's own name, so Parse sees only the arguments.
    args.removeFirst();
    const SCommandLine commandLine = SCommandLine::Parse(args, QDir::currentPath().toStdString());

    int exitCode = 0;
    {
        CVorlathApp vorlath;
        // The handler captures vorlath by reference, so it is removed before vorlath is destroyed
        // at the end of this block.
        app.SetErrorHandler([&vorlath](const std::string& what) { vorlath.OnEscapedError(what); });
        // When InitInstance returns false, the event loop never runs and exitCode keeps what
        // InitInstance wrote.
        if (vorlath.InitInstance(commandLine, exitCode)) {
            sink.SetParent(vorlath.MainFrame());
            dialogs.SetParent(vorlath.MainFrame());
            if (commandLine.quitAfterPaint)
                vorlath.MainFrame()->QuitAfterFirstPaint(startNs);
            exitCode = QApplication::exec();
        }
        app.SetErrorHandler(nullptr);
        // The parents are cleared before the main frame goes with vorlath, so neither keeps a
        // pointer to a destroyed window.
        sink.SetParent(nullptr);
        dialogs.SetParent(nullptr);
        vorlath.ExitInstance();
    }
    kv_ui::CMessages::SetSink(nullptr);
    kv_ui::CDialogs::Set(nullptr);
    return exitCode;
}
