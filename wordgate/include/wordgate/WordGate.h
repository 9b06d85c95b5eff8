#pragma once

#include "wordgate/Export.h"
#include "wordgate/WordObjects.h"

#include "kv_fileio/String.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kv_gen {
class CLog;
class COutlineDB;
class COutlineRecord;
} // namespace kv_gen

namespace wordgate {

// A task's reports, the first parameter of each; the second points to an
// integer where stated.
enum EWordGateStates {
    kStateFinished = 0, // the task is over (after a failure too)
    kStateFailed = 1,   // the text is in GetLastErr
    kStateProgress = 2, // one more item: export counts from 1, import passes the paragraph index from 0
    kStateStarting = 3, // the word processor starts
    kStateOpening = 4,  // a document is opened (import)
    kStateTotal = 5,    // the number of steps
};

// Task kinds.
inline constexpr int kTaskImport = 1;
inline constexpr int kTaskExport = 2;

// Receives a task's reports: the progress dialog. Each report arrives
// synchronously on the task's thread in the middle of the task, so the
// receiver may call StopTask (Cancel) but must not free the engine.
class WORDGATE_API CWordGateReportWindow {
public:
    virtual ~CWordGateReportWindow();
    // The answer is what ReportState returns.
    virtual int OnWordGateState(int state, int* parameter) = 0;
};

struct TExportTask {
    // Non-zero: an outline document with heading levels; zero: a bulleted list.
    int outlineMode = 1;
    // Non-zero: each item's note follows it as a paragraph of its own.
    int exportNotes = 0;
    // The outline to read; it must outlive the task.
    const kv_gen::COutlineDB* database = nullptr;
    // The outline's title (Windows-1252); may be empty.
    kv_gen::_String title;
    // Where the document is saved, and whether a file there may be replaced.
    std::string fileName;
    bool replaceExisting = false;
};

struct TImportTask {
    // The outline to fill; its records are removed first. It must outlive
    // the task.
    kv_gen::COutlineDB* database = nullptr;
    // The document to read.
    std::string fileName;
    // Levels from left indents even when the document has outline levels.
    bool byIndent = false;
};

// Starts the word processor for a task. Whatever it throws fails the task
// with its text.
using WordApplicationFactory = std::function<std::unique_ptr<CWordApplication>()>;

// Exports outlines to word-processor documents and imports them back, one task at a time, on the
// calling thread. The program makes one engine at start-up and keeps it.
class WORDGATE_API CWordGate {
public:
    // The engine over .docx files.
    CWordGate();
    explicit CWordGate(WordApplicationFactory factory);
    virtual ~CWordGate();
    CWordGate(const CWordGate&) = delete;
    CWordGate& operator=(const CWordGate&) = delete;

    // Always succeeds: tasks run on the caller's thread.
    bool StartWorkingThread();
    // Sets the stop flag for good; 1 when the engine had been started, else 0.
    int StopWorkingThread();

    // Stores the report window (null: no reports) and the task, and runs it
    // to its end. 0 when it did not start: another task is running (a report
    // pumps events, so a second request can arrive inside a task), the stop
    // flag is set, or there is no task; otherwise 1, whether or not the task
    // succeeded: its reports tell.
    int ExportWordDoc(CWordGateReportWindow* window, TExportTask* task);
    // Fills the task's outline from a document: by outline levels when any
    // paragraph has one (body text joins the note of the item before it),
    // else by left indents. A stopped or failed import leaves the outline
    // without records. Returns as ExportWordDoc.
    int ImportWordDoc(CWordGateReportWindow* window, TImportTask* task);
    // Runs the stored task; 0 as above.
    int StartTask();

    // The stop flag, under the lock. Cancel sets it; the task polls it, and
    // it is cleared when a task ends.
    void StopTask() { SetStopCurrentTask(true); }
    void SetStopCurrentTask(bool flag);
    bool GetStopCurrentTask();
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    const kv_gen::_String& GetLastErr() const { return m_lastError; }
    // Null stores the empty text.
    void SetLastErrMsg(const char* text);

    // Pumps events, then sends the report; the window's answer, or -1
    // without a window.
    int ReportState(int state, int* parameter);
    // Handles the events waiting on this thread, when it runs Qt's event loop.
    static void handleMsgs();

    // Text conversions between outline texts and the word processor's.
    // Drops every CR together with an LF right after it.
    static kv_gen::_String RemoveCRs(std::string_view text);
    // Writes a CR after every LF and ends the text with a CR.
    static kv_gen::_String AddCRs(std::string_view text);
    // A vertical tab (the word processor's line break) becomes CR LF.
    static kv_gen::_String importReplaceNewLine(std::string_view text);
    // CR LF becomes a vertical tab; a CR without an LF is dropped.
    static kv_gen::_String exportReplaceNewLine(std::string_view text);
    static kv_gen::_String duplicateString(std::string_view text) {
        return kv_gen::_String(std::string(text));
    }

protected:
    static unsigned WorkingThreadProc(CWordGate* engine);
    void ExportProc();
    void ExportProcOutline();
    void ExportProcBulletList();
    void ImportProc();

private:
    void RunExport(bool outlineMode);
    // Fails the task with the text of the exception being handled.
    void FailWithCurrentException(size_t maxLength = std::string::npos);
    // Paragraphs.Add, then the last paragraph, reset.
    static CWordParagraph& AddParagraph(CWordDocument& document);
    void FormatOutlineParagraph(CWordDocument& document, CWordParagraph& paragraph, int indent);
    static void FormatBulletParagraph(CWordParagraph& paragraph, int indent);

    WordApplicationFactory m_factory;
    std::recursive_mutex m_lock; // the Cancel handler runs inside a report
    bool m_started = false;
    bool m_running = false;
    bool m_stop = false;
    int m_kind = 0;
    CWordGateReportWindow* m_window = nullptr;
    TExportTask* m_exportTask = nullptr;
    TImportTask* m_importTask = nullptr;
    kv_gen::_String m_lastError;
    // Heading styles are applied in outline mode until one fails.
    bool m_applyStyles = false;
};

// A log for the engine's use; it writes no entries.
WORDGATE_API extern kv_gen::CLog* g_pLogMan;
WORDGATE_API void word_gate_setLogMan(kv_gen::CLog* log);

} // namespace wordgate
