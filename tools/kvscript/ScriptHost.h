#pragma once

#include <QJSValue>
#include <QObject>
#include <QStringList>

#include <string>

namespace kvscript {

// The `Host` object of scripts: echo prints a line, args are the words after
// the outline on the command line, createObject makes an automation object
// by program id ("Kv_x.OutlDoc").
class CHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList args READ args CONSTANT)

public:
    // Output goes to the descriptor `out`, in large writes.
    CHost(int out, QStringList args);
    ~CHost() override;

    QStringList args() const { return m_args; }
    // String(value) and a line end; no argument prints an empty line. Taken
    // as a string, not a QJSValue: each QJSValue of a script's string takes
    // and frees a slot of the engine's persistent storage, whose pages are
    // mapped and unmapped at that pace.
    Q_INVOKABLE void echo(const QString& value);
    Q_INVOKABLE void echo();
    // A new object, or an Error with the number of "Class not registered".
    Q_INVOKABLE QJSValue createObject(const QString& id);

    // Writes what is buffered; 0, or the errno of the first failed write
    // (a full disk): output stops there.
    int Flush();

private:
    void Append(const QByteArray& line);

    int m_out;
    QStringList m_args;
    std::string m_buffer;
    int m_writeError = 0;
};

} // namespace kvscript
