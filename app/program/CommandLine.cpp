/*
 * Turns the argument list into an action and absolute file paths, and also compares and cleans
 * paths. Parse walks the arguments once and consumes the extra arguments of the print forms as it
 * goes. Every file it records passes through MakeAbsolutePath against the starting folder.
 * IsSameFile and StripQuotes serve callers that match or receive paths.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

SCommandLine SCommandLine::Parse(const QStringList& args, const std::string& workingFolder) {
    SCommandLine line;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--quit-after-paint") {
            line.quitAfterPaint = true;
        } else if ((arg == "/p" || arg == "-p") && i + 1 < args.size()) {
            // Reached only when a file follows the option. A bare "/p" or "/pt" at the end falls
            // through to the slash test below and lands in the unknown list, unless a file of that
            // name exists.
            line.action = EAction::Print;
            line.files.push_back(MakeAbsolutePath(args[++i].toStdString(), workingFolder));
        } else if ((arg == "/pt" || arg == "-pt") && i + 1 < args.size()) {
            line.action = EAction::PrintTo;
            line.files.push_back(MakeAbsolutePath(args[++i].toStdString(), workingFolder));
            // Up to three more arguments become printer, driver and port, in that order. Fewer are
            // taken when the list ends early.
            for (int k = 0; k < 3 && i + 1 < args.size(); ++k)
                line.printTo.push_back(args[++i].toStdString());
        } else if (arg == "--") {
            // Everything after "--" is a file, even words that look like options.
            for (++i; i < args.size(); ++i)
                line.files.push_back(MakeAbsolutePath(args[i].toStdString(), workingFolder));
        } else if (arg.startsWith("--") ||
                   (arg.startsWith('/') && arg.size() <= 3 && !QFileInfo::exists(arg))) {
            // A short slash word such as "/x" counts as an option only when no file of that name
            // exists. "--quit-after-paint" and "--" are matched above, before this prefix rule.
            line.unknown.push_back(arg.toStdString());
        } else if (!arg.isEmpty()) {
            // Quotes around a plain argument are removed before the path is made absolute.
            line.files.push_back(MakeAbsolutePath(StripQuotes(arg.toStdString()), workingFolder));
        }
    }
    // Plain files mean Open. When several print options are given, the last one sets the action.
    if (line.action == EAction::None && !line.files.empty())
        line.action = EAction::Open;
    return line;
}

std::string MakeAbsolutePath(const std::string& path, const std::string& workingFolder) {
    if (path.empty())
        return path;
    const QString p = QString::fromUtf8(path);
    // For example, "notes/../a.kvo" in "/home/u" becomes "/home/u/a.kvo".
    const QString absolute =
        QDir::isAbsolutePath(p) ? p : QDir(QString::fromUtf8(workingFolder)).absoluteFilePath(p);
    return QDir::cleanPath(absolute).toUtf8().toStdString();
}

bool IsSameFile(const std::string& a, const std::string& b) {
    auto canonical = [](const std::string& path) {
        const QFileInfo info(QString::fromUtf8(path));
        const QString c = info.canonicalFilePath();
        return (c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c).toUtf8();
    };
    // Empty paths never match, not even each other.
    if (a.empty() || b.empty())
        return false;
    return canonical(a) == canonical(b);
}

std::string StripQuotes(const std::string& text) {
    // A lone quote character is left as it is, and a text of just two quotes becomes empty.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}
