/*
 * Sends each report to standard error in one write and flushes at once, so no report is left
 * waiting in a buffer.
 */
#include "scriptnest/ScriptReporter.h"

#include <cstdio>

namespace scriptnest {

void CStdErrReporter::ReportScriptError(const QString& message) {
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace scriptnest
