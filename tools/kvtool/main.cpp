// kvtool: outline files from the shell. The commands arrive with the outline
// database; until then the tool only tells what it will do.
#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] =
    "Usage: kvtool COMMAND [ARGS]\n"
    "\n"
    "Makes, reads and checks Kelvora outline files (.kvo, .kvt).\n"
    "No commands are available in this build yet.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n";
}

int main(int argc, char** argv) {
    bool help = argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
    std::fputs(kUsage, help || argc == 1 ? stdout : stderr);
    return help || argc == 1 ? 0 : 2;
}
