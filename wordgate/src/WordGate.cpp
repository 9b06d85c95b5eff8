/*
 * CWordGate runs one export or import task at a time on the calling thread. ExportWordDoc or
 * ImportWordDoc stores the window, task kind and task, then StartTask marks the engine running and
 * calls WorkingThreadProc directly, which dispatches to the export or import procedure and then
 * reports the finish. The stop flag is shared under m_lock, so a state handler may set it while a
 * task runs. The remaining helpers turn the active exception into the last error text and convert
 * line endings between item text and the word processor's text.
 */
#include "wordgate/WordGate.h"

#include "wordgate/DocxApplication.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/OsError.h"
#include "kv_fileio/SoftAssert.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <new>

namespace wordgate {

kv_gen::CLog* g_pLogMan = nullptr;

void word_gate_setLogMan(kv_gen::CLog* log) {
    g_pLogMan = log;
}

CWordGateReportWindow::~CWordGateReportWindow() = default;

CWordGate::CWordGate() : CWordGate(CreateDocxApplication) {}

CWordGate::CWordGate(WordApplicationFactory factory) : m_factory(std::move(factory)) {}

CWordGate::~CWordGate() = default;

bool CWordGate::StartWorkingThread() {
    m_started = true;
    return true;
}

// Returns 1 only when it stopped a started engine; the flag it sets makes StartTask refuse and
// stays until WorkingThreadProc clears it.
int CWordGate::StopWorkingThread() {
    if (!m_started)
        return 0;
    SetStopCurrentTask(true);
    m_started = false;
    return 1;
}

int CWordGate::ExportWordDoc(CWordGateReportWindow* window, TExportTask* task) {
    // The running task's fields stay as they are.
    if (m_running)
        return 0;
    KV_ASSERT(task != nullptr, return 0);
    m_window = window;
    m_kind = kTaskExport;
    m_exportTask = task;
    return StartTask();
}

int CWordGate::ImportWordDoc(CWordGateReportWindow* window, TImportTask* task) {
    if (m_running)
        return 0;
    KV_ASSERT(task != nullptr && task->database != nullptr, return 0);
    m_window = window;
    m_kind = kTaskImport;
    m_importTask = task;
    return StartTask();
}

int CWordGate::StartTask() {
    if (m_running || GetStopCurrentTask())
        return 0;
    m_running = true;
    // The destructor clears m_running even when the task throws, so one failure does not leave
    // every later task refused.
    struct TEnd {
        CWordGate& engine;
        ~TEnd() { engine.m_running = false; }
    } end{*this};
    WorkingThreadProc(this);
    return 1;
}

unsigned CWordGate::WorkingThreadProc(CWordGate* engine) {
    if (engine->m_kind == kTaskExport)
        engine->ExportProc();
    else if (engine->m_kind == kTaskImport)
        engine->ImportProc();
    std::lock_guard guard(engine->m_lock);
    if (engine->m_window != nullptr)
        engine->ReportState(kStateFinished, nullptr);
    // After the last report, so that a Cancel pressed while it was handled
    // does not stop the next task.
    engine->m_stop = false;
    return 0;
}

void CWordGate::ExportProc() {
    if (m_exportTask->outlineMode != 0)
        ExportProcOutline();
    else
        ExportProcBulletList();
}

void CWordGate::SetStopCurrentTask(bool flag) {
    std::lock_guard guard(m_lock);
    m_stop = flag;
}

bool CWordGate::GetStopCurrentTask() {
    std::lock_guard guard(m_lock);
    return m_stop;
}

void CWordGate::SetLastErrMsg(const char* text) {
    m_lastError = text != nullptr ? text : "";
}

// Must run inside a catch handler, since the bare throw rethrows the active exception; a thrown
// kv_gen pointer is owned and released here.
void CWordGate::FailWithCurrentException(size_t maxLength) {
    std::string text;
    try {
        throw;
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        text = e->GetDescription();
        // With description D, system text S and file F the text becomes "F: D (S)"; S is left out
        // when null or equal to D.
        if (auto* file = dynamic_cast<kv_gen::CFileException*>(e)) {
            // The cause's short name, with the system's sentence and the file.
            if (const char* os = kv_gen::Win32MessageText(file->GetOsError());
                os != nullptr && text != os)
                text += std::string(" (") + os + ")";
            if (file->GetFileName() != nullptr && *file->GetFileName() != 0)
                text = std::string(file->GetFileName()) + ": " + text;
        }
    } catch (const std::bad_alloc&) {
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown exception";
    }
    if (text.size() > maxLength)
        text.resize(maxLength);
    SetLastErrMsg(text.c_str());
    ReportState(kStateFailed, nullptr);
}

int CWordGate::ReportState(int state, int* parameter) {
    handleMsgs();
    if (m_window == nullptr)
        return -1;
    return m_window->OnWordGateState(state, parameter);
}

// Events are pumped only on the application's own thread, so a Cancel click can reach the stop
// flag between reports.
void CWordGate::handleMsgs() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && application->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
}

// A CR LF pair and a lone CR are both dropped: "a\r\nb\rc" becomes "abc".
kv_gen::_String CWordGate::RemoveCRs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

// A CR follows each LF and always ends the result: "a\nb" becomes "a\n\rb\r", and an empty text
// becomes "\r".
kv_gen::_String CWordGate::AddCRs(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 1);
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += '\r';
    }
    if (out.empty() || out.back() != '\r')
        out += '\r';
    return out;
}

// Each vertical tab, the word processor's line break, becomes CR LF: "a\vb" becomes "a\r\nb".
kv_gen::_String CWordGate::importReplaceNewLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\v')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The reverse of importReplaceNewLine: CR LF becomes a vertical tab and a lone CR is dropped, so
// "a\r\nb\r" becomes "a\vb".
kv_gen::_String CWordGate::exportReplaceNewLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\v';
            ++i;
        }
    }
    return out;
}

} // namespace wordgate
