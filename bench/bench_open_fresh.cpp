// One open of an outline in this process, measured as a user meets it: the
// first open into a fresh heap, with the peak resident memory it leaves.
// scripts/bench-fresh runs it many times and prints medians.
//
//   bench_open_fresh FILE            open + tree: ms, peak RSS, bytes per item
//   bench_open_fresh FILE --save     also: 1% of the items edited, then saved
//                                    (FILE is rewritten), beside a plain write
//                                    + fsync of the same number of bytes
//   bench_open_fresh FILE --renumber also: RenumberAll, median of 21 runs
//
// Output: one line of name=value pairs.
#include "OutlineMan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident set size now, in bytes (from /proc/self/statm).
long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

long PeakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// The floor of a save: the same number of bytes written to a new file
// beside FILE and flushed, file and folder.
double RawWriteMs(const std::string& path, size_t bytes) {
    const std::string scratch = path + ".rawwrite";
    std::vector<char> data(bytes, 'x');
    const auto start = Clock::now();
    int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
        ::fsync(fd) != 0)
        return -1;
    ::close(fd);
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    const double ms = MsSince(start);
    ::unlink(scratch.c_str());
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_open_fresh FILE [--save] [--renumber]\n");
        return 2;
    }
    const std::string path = argv[1];
    bool save = false, renumber = false;
    for (int i = 2; i < argc; ++i) {
        save = save || std::strcmp(argv[i], "--save") == 0;
        renumber = renumber || std::strcmp(argv[i], "--renumber") == 0;
    }
    const long residentBefore = ResidentBytes();
    auto* man = new COutlineMan;
    const auto start = Clock::now();
    if (!man->Open(path.c_str()))
        return 1;
    const double openMs = MsSince(start);
    const int items = man->GetTree().GetNodeCount();
    const long peak = PeakResidentBytes();
    std::printf("items=%d open_ms=%.1f peak_rss_mb=%.1f bytes_per_item=%.0f", items, openMs,
                peak / 1048576.0, static_cast<double>(peak - residentBefore) / items);

    if (renumber) {
        std::vector<double> runs;
        for (int i = 0; i < 21; ++i) {
            const auto t = Clock::now();
            man->RenumberAll();
            runs.push_back(MsSince(t));
        }
        std::sort(runs.begin(), runs.end());
        std::printf(" renumber_ms=%.2f", runs[runs.size() / 2]);
    }

    if (save) {
        std::vector<CTreeNode*> nodes;
        for (CTreeNode* n = man->GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = man->GetWalker().NextPreorder(n))
            nodes.push_back(n);
        man->GetUndo()->BeginGroup(kOpTyping, false);
        for (size_t i = 0; i < nodes.size(); i += 100) {
            bool ok = false;
            man->InsertText(nodes[i], TextPos{0, 0}, "*", ok);
        }
        man->GetUndo()->EndGroup();
        const auto t = Clock::now();
        if (!man->Save(path.c_str()))
            return 1;
        const double saveMs = MsSince(t);
        struct stat st {};
        ::stat(path.c_str(), &st);
        std::printf(" save_ms=%.1f write_fsync_ms=%.1f", saveMs,
                    RawWriteMs(path, static_cast<size_t>(st.st_size)));
    }
    std::printf("\n");
    // The process ends here; freeing the outline is not part of any figure.
    std::fflush(stdout);
    ::_exit(0);
}
