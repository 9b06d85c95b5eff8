// kvtool: makes, reads and checks outline files from the shell.
#include "Commands.h"
#include "OutlineFile.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

struct Command {
    const char* name;
    const char* synopsis;
    const char* description;
};

constexpr Command kCommands[] = {
    {"new", "new FILE [--title T]", "Write a new, empty outline file."},
    {"dump", "dump FILE [--json]", "Show every header field, the deleted ids and every record."},
    {"check", "check FILE", "Read the whole outline; exit 0 and print 'ok: N items' when it is sound."},
    {"export-text", "export-text FILE", "Print the items as UTF-8 text, one tab per level."},
    {"import-text", "import-text TEXT OUT [--lossy] [--title T]",
     "Make a new outline from UTF-8 text as export-text writes it."},
    {"gen", "gen N OUT [--seed S]", "Write a synthetic outline of N items."},
};

QString Usage() {
    QString text = "Usage: kvtool COMMAND [ARGS]\n\nCommands:\n";
    for (const Command& c : kCommands)
        text += QString("  %1\n      %2\n").arg(c.synopsis, c.description);
    text += "\nkvtool COMMAND --help shows the options of one command.\n";
    return text;
}

[[noreturn]] void Fail(const QString& message) {
    QTextStream(stderr) << "kvtool: " << message << "\n";
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvtool");
    // Like the program: new outlines start in the unfiled category.
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);

    QCommandLineParser parser;
    parser.setApplicationDescription("Makes, reads and checks Kelvora outline files (.kvo, .kvt).");
    parser.addPositionalArgument("command", "One of: new, dump, check, export-text, import-text, gen.");
    QCommandLineOption helpOption = parser.addHelpOption();
    // The first pass only finds the command; its own options come next.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.parse(QCoreApplication::arguments());
    const QStringList first = parser.positionalArguments();
    if (first.isEmpty()) {
        QTextStream(parser.isSet(helpOption) || argc == 1 ? stdout : stderr) << Usage();
        return parser.isSet(helpOption) || argc == 1 ? 0 : 2;
    }
    const QString command = first.first();
    const Command* known = nullptr;
    for (const Command& c : kCommands)
        if (command == c.name)
            known = &c;
    if (known == nullptr)
        Fail(QString("unknown command '%1'\n\n%2").arg(command, Usage()));

    parser.clearPositionalArguments();
    parser.setApplicationDescription(known->description);
    parser.addPositionalArgument(command, known->description, command);
    QCommandLineOption title("title", "The outline's title.", "T");
    QCommandLineOption json("json", "Print JSON (texts as UTF-8).");
    QCommandLineOption lossy("lossy", "Store '?' for characters Windows-1252 cannot hold.");
    QCommandLineOption seed("seed", "Seed of the generator (default 1).", "S", "1");
    QStringList operands;
    QList<const QCommandLineOption*> added;
    auto add = [&](const QCommandLineOption& option) {
        parser.addOption(option);
        added.append(&option);
    };
    if (command == "new") {
        parser.addPositionalArgument("FILE", "The outline file to write.");
        add(title);
        operands = {"FILE"};
    } else if (command == "dump") {
        parser.addPositionalArgument("FILE", "The outline file.");
        add(json);
        operands = {"FILE"};
    } else if (command == "check" || command == "export-text") {
        parser.addPositionalArgument("FILE", "The outline file.");
        operands = {"FILE"};
    } else if (command == "import-text") {
        parser.addPositionalArgument("TEXT", "UTF-8 text, one tab per level ('-' for standard input).");
        parser.addPositionalArgument("OUT", "The outline file to write.");
        add(lossy);
        add(title);
        operands = {"TEXT", "OUT"};
    } else if (command == "gen") {
        parser.addPositionalArgument("N", "Number of items.");
        parser.addPositionalArgument("OUT", "The outline file to write.");
        add(seed);
        operands = {"N", "OUT"};
    }
    parser.process(app); // handles --help and unknown options

    QStringList args = parser.positionalArguments();
    args.removeFirst(); // the command
    if (args.size() != operands.size())
        Fail(QString("%1 takes %2\nUsage: kvtool %3")
                 .arg(command, operands.join(" "), QString(known->synopsis)));

    kvtool::CommandArgs a;
    for (const QString& arg : args)
        a.operands.push_back(arg.toStdString());
    auto isSet = [&](const QCommandLineOption& option) {
        return added.contains(&option) && parser.isSet(option);
    };
    a.hasTitle = isSet(title);
    a.title = a.hasTitle ? parser.value(title).toStdString() : std::string();
    a.json = isSet(json);
    a.lossy = isSet(lossy);
    if (added.contains(&seed)) {
        bool seedOk = true;
        a.seed = parser.value(seed).toULongLong(&seedOk);
        if (!seedOk)
            Fail("--seed takes a number");
    }

    if (command == "new")
        return kvtool::RunNew(a);
    if (command == "dump")
        return kvtool::RunDump(a);
    if (command == "check")
        return kvtool::RunCheck(a);
    if (command == "export-text")
        return kvtool::RunExportText(a);
    if (command == "import-text")
        return kvtool::RunImportText(a);
    return kvtool::RunGen(a);
}
