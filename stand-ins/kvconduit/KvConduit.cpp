// kvconduit: plays the HotSync conduit's side of the hand-over.
//
//   kvconduit [--wait-ms N] [--event-wait-ms N] [--mark-synchronized FILE]...
//             [--category FILE NAME]...
//
// Calls InitConduitInstance and prints "InitConduitInstance: <result>". With
// result 1 it changes the outline files as a synchronisation would (marks
// them synchronised and unchanged, or files them under another category),
// printing one line per file, waits N milliseconds, then calls
// ExitConduitInstance and prints "ExitConduitInstance". With result 0 it
// leaves every file alone and exits at once. --event-wait-ms shortens the
// wait for the program to hand its files over (30000 ms), so that tests of a
// program that never does need not wait that long.
//
// Exit status: 0 hand-over done, 1 refused, 2 bad arguments, 3 a file could
// not be changed.
#include "kv_fileio/Exception.h"
#include "kv_fileio/File.h"
#include "kv_fileio/OneAppInstance.h"
#include "kv_fileio/OutlineDB.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Change {
    std::string path;
    bool markSynchronized = false;
    std::string category;
};

// Changes one outline's shared header; false (the file unchanged) on failure.
bool Apply(const Change& change) {
    using namespace kv_gen;
    try {
        COutlineDB db;
        db.Open(change.path.c_str(), CFile::kModeReadWrite | CFile::kShareExclusive);
        if (!db.ReadSharedHeader())
            return false;
        if (change.markSynchronized) {
            db.SetSynchronized(true);
            db.SetOutlineChanged(false);
        } else {
            db.SetCategoryName(change.category.c_str());
            db.SetCategoryChanged(false);
        }
        db.WriteSharedHeader();
        db.Close();
        return true;
    } catch (CException* e) {
        std::fprintf(stderr, "kvconduit: %s: %s\n", change.path.c_str(), e->GetDescription());
        e->Delete();
    }
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: kvconduit [--wait-ms N] [--event-wait-ms N] "
                         "[--mark-synchronized FILE]... [--category FILE NAME]...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long waitMs = 0;
    unsigned long eventWaitMs = 0;
    std::vector<Change> changes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--wait-ms" && i + 1 < argc) {
            char* end = nullptr;
            waitMs = std::strtoul(argv[++i], &end, 10);
            if (end == nullptr || *end != 0)
                return Usage();
        } else if (arg == "--event-wait-ms" && i + 1 < argc) {
            char* end = nullptr;
            eventWaitMs = std::strtoul(argv[++i], &end, 10);
            if (end == nullptr || *end != 0 || eventWaitMs == 0 || eventWaitMs > 600000)
                return Usage();
        } else if (arg == "--mark-synchronized" && i + 1 < argc) {
            changes.push_back({argv[++i], true, {}});
        } else if (arg == "--category" && i + 2 < argc) {
            std::string path = argv[++i];
            changes.push_back({path, false, argv[++i]});
        } else {
            return Usage();
        }
    }

    if (eventWaitMs != 0) {
        kv_gen::COneAppInstance::TTimeouts timeouts;
        timeouts.eventWaitMs = static_cast<unsigned>(eventWaitMs);
        kv_gen::COneAppInstance::SetTimeoutsForTesting(&timeouts);
    }
    kv_gen::COneAppInstance instance;
    int granted = instance.InitConduitInstance();
    std::printf("InitConduitInstance: %d\n", granted);
    std::fflush(stdout);
    if (granted != 1)
        return 1;

    bool allDone = true;
    for (const Change& change : changes) {
        bool done = Apply(change);
        std::printf("%s %s\n", done ? "changed" : "failed", change.path.c_str());
        allDone = allDone && done;
    }
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    instance.ExitConduitInstance();
    std::printf("ExitConduitInstance\n");
    return allDone ? 0 : 3;
}
