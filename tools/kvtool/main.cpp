// kvtool: makes, reads and checks outline files from the shell.
#include "CommandLine.h"
#include "OutlineFile.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvtool");
    // Like the program: new outlines start in the unfiled category.
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    // Arguments as UTF-8, whatever the locale says.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    return kvtool::RunCommandLine(arguments);
}
