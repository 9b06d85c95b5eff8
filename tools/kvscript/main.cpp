// kvscript: runs scripts against an outline file from the shell.
#include "KvScript.h"

#include <QCoreApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kvscript");
    // Arguments stay the bytes the shell gave: a file name need not be text.
    std::vector<std::string> arguments(argv, argv + argc);
    return kvscript::RunKvScript(arguments);
}
