#pragma once

#include <QStringList>

#include <string>
#include <vector>

// The program's command line: files to open, or the print forms of the
// file types ("/p FILE", "/pt FILE PRINTER DRIVER PORT"). Qt's own options
// (-platform ...) are taken out by QApplication before this sees them.
//
// Relative paths are made absolute against the folder the program was
// started in, so that a path handed to an already running copy means the
// same file there.
struct SCommandLine {
    enum class EAction { None, Open, Print, PrintTo };
    EAction action = EAction::None;
    std::vector<std::string> files;
    std::vector<std::string> printTo; // printer, driver, port
    // --quit-after-paint: print the seconds from start to the first painted
    // document window and end (the start-up benchmark).
    bool quitAfterPaint = false;
    // Arguments not understood; the program says so and goes on.
    std::vector<std::string> unknown;

    // `args` without the program name.
    static SCommandLine Parse(const QStringList& args, const std::string& workingFolder);
};

// `path` made absolute against `workingFolder` and cleaned of "." and "..";
// an empty path stays empty.
std::string MakeAbsolutePath(const std::string& path, const std::string& workingFolder);
// Both name the same file: their canonical paths are equal byte for byte
// (a path that does not exist compares in its cleaned absolute form).
bool IsSameFile(const std::string& a, const std::string& b);
// The text without one pair of surrounding double quotes.
std::string StripQuotes(const std::string& text);
