// kvtool: makes, reads and checks outline files from the shell.
#include "CommandLine.h"
#include "OutlineFile.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvtool");
    // Like the program: new outlines start in the unfiled category.
    kv_gen::setUnfiledCategoryName(kvtool::kUnfiledName);
    // Arguments as the shell gave their bytes: file names are the file
    // system's bytes (which a decoding would spoil when they are not UTF-8),
    // and titles arrive as UTF-8 whatever the locale says.
    std::vector<std::string> arguments(argv, argv + argc);
    return kvtool::RunCommandLine(arguments);
}
