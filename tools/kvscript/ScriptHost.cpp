/*
 * Backs the script-visible Host object. Each echo appends one line and a newline to a byte buffer,
 * which goes to the output descriptor once it reaches 64 KiB, on Flush, or on destruction. After
 * the first failed write, every later flush drops the buffer, so output stops there. createObject
 * builds an object by program id and hands it to the calling engine.
 */
#include "ScriptHost.h"

#include "ToolIo.h"

#include "kv_x/ClassTable.h"
#include "kv_x/HResult.h"

#include <QJSEngine>

namespace kvscript {
namespace {

// Output is written in pieces of about this size.
constexpr size_t kFlushBytes = 64 * 1024;

} // namespace

CHost::CHost(int out, QStringList args) : m_out(out), m_args(std::move(args)) {}

CHost::~CHost() {
    Flush();
}

void CHost::echo(const QString& value) {
    Append(value.toUtf8());
}

void CHost::echo() {
    Append(QByteArray());
}

void CHost::Append(const QByteArray& line) {
    m_buffer.append(line.constData(), static_cast<size_t>(line.size()));
    m_buffer += '\n';
    // Flushing at the threshold, not per line, keeps a script that echoes many short lines from
    // making one write each.
    if (m_buffer.size() >= kFlushBytes)
        Flush();
}

int CHost::Flush() {
    if (m_writeError == 0 && !m_buffer.empty())
        m_writeError = kvtool::WriteAll(m_out, m_buffer);
    m_buffer.clear();
    return m_writeError;
}

QJSValue CHost::createObject(const QString& id) {
    QJSEngine* engine = qjsEngine(this);
    if (engine == nullptr)
        return {};
    std::unique_ptr<QObject> object = kv_x::CreateObject(id.toStdString());
    if (!object) {
        QJSValue error = engine->newErrorObject(
            QJSValue::GenericError,
            QStringLiteral("%1: %2").arg(
                QString::fromUtf8(kv_x::ErrorText(kv_x::kEClassNotRegistered)), id));
        error.setProperty(QStringLiteral("number"), kv_x::kEClassNotRegistered);
        engine->throwError(error);
        return {};
    }
    // Ownership passes to JavaScript before the unique_ptr releases it, so the engine's collector
    // decides when the object is deleted.
    QJSEngine::setObjectOwnership(object.get(), QJSEngine::JavaScriptOwnership);
    return engine->newQObject(object.release());
}

} // namespace kvscript
