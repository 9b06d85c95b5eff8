#include "scriptnest/SimpleSite.h"

#include "Watchdog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>
#include <QLocale>
#include <QStringList>

#include <new>

namespace scriptnest {
namespace {

// Scripts format numbers and dates in English; the host's own locale is
// back once the text has run.
class CEnglishLocale {
public:
    CEnglishLocale() : m_saved(QLocale()) { QLocale::setDefault(QLocale(QLocale::English)); }
    ~CEnglishLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// The line of an uncaught value that is not an Error, from the first frame
// of the stack trace ("function:line:column:file").
int LineOfStack(const QStringList& stack) {
    if (stack.isEmpty())
        return 0;
    const QStringList fields = stack.first().split(QLatin1Char(':'));
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

// Line `line` (from 1) of `text`; "" when there is none.
QString LineOf(const QString& text, int line) {
    if (line < 1)
        return {};
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (line > lines.size())
        return {};
    QString found = lines[line - 1];
    if (found.endsWith(QLatin1Char('\r')))
        found.chop(1);
    return found;
}

// Objects that scripts dropped are deleted later by the engine's collector;
// that later is now, so that nothing outlives the engine.
void DeleteDroppedObjects() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

CSimpleSite::CSimpleSite(IScriptReporter& reporter) : m_reporter(reporter) {}

CSimpleSite::~CSimpleSite() {
    CleanUp();
    m_objects.clear();
}

HRESULT CSimpleSite::Initialize() {
    if (m_engine)
        return kSOk;
    try {
        m_engine = std::make_unique<QJSEngine>();
    } catch (const std::bad_alloc&) {
        return kEFail;
    }
    m_engine->setUiLanguage(QStringLiteral("en"));
    for (const auto& [name, object] : m_objects)
        Publish(name, object.get());
    return kSOk;
}

HRESULT CSimpleSite::AddObject(const QString& name, std::shared_ptr<QObject> object) {
    if (!object)
        return kEPointer;
    m_objects.emplace_back(name, std::move(object));
    if (m_engine)
        Publish(name, m_objects.back().second.get());
    return kSOk;
}

void CSimpleSite::Publish(const QString& name, QObject* object) {
    // The site owns the object, never the engine's collector.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    m_published.push_back(m_engine->newQObject(object));
    m_engine->globalObject().setProperty(name, m_published.back());
}

HRESULT CSimpleSite::ParseScript(const QString& text) {
    m_error = 0;
    if (!m_engine) {
        m_error = 1;
        Report(QStringLiteral("Script host"), 0,
               QStringLiteral("The script engine is not running."), QString());
        return kEUnexpected;
    }
    CEnglishLocale english;
    QStringList stack;
    CWatchdog watchdog(*m_engine, m_timeout);
    const QJSValue result = m_engine->evaluate(text, QString(), 1, &stack);
    const bool stopped = watchdog.Stop();
    DeleteDroppedObjects();
    // A value thrown that is not an Error leaves only its stack trace.
    if (!result.isError() && stack.isEmpty())
        return kSOk;
    m_error = 1;
    if (stopped) {
        // The engine tells no line of an interrupted run: line 0, no text.
        const int line = LineOfStack(stack);
        Report(QStringLiteral("Script timeout"), line,
               QStringLiteral("The script ran longer than %1 s and was stopped.")
                   .arg(static_cast<double>(m_timeout.count()) / 1000.0),
               LineOf(text, line));
    } else if (result.isError()) {
        const int line = result.property(QStringLiteral("lineNumber")).toInt();
        Report(result.property(QStringLiteral("name")).toString(), line,
               result.property(QStringLiteral("message")).toString(), LineOf(text, line));
    } else {
        const int line = LineOfStack(stack);
        Report(QStringLiteral("Uncaught exception"), line, result.toString(), LineOf(text, line));
    }
    return kSOk;
}

HRESULT CSimpleSite::CleanUp() {
    if (m_engine) {
        m_published.clear();
        m_engine.reset();
        DeleteDroppedObjects();
    }
    return kSOk;
}

HRESULT CSimpleSite::get_error(short* pVal) const {
    if (pVal == nullptr)
        return kEPointer;
    *pVal = m_error;
    return kSOk;
}

void CSimpleSite::Report(const QString& source, int line, const QString& description,
                         const QString& text) {
    // Built whole, however long the parts: no fixed buffer cuts it.
    m_reporter.ReportScriptError(QStringLiteral("%1\n[Line: %2] %3\n%4")
                                     .arg(source, QString::number(line), description, text));
}

} // namespace scriptnest
