// Opening and saving generated outlines of 10,000 and 100,000 items, beside
// the floors: reading the file with one read(), writing it with one write()
// and fsync().
#include "OutlineFile.h"
#include "OutlineGenerator.h"

#include "kv_fileio/OutlineDB.h"
#include "kv_fileio/UnfiledCategory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kv_gen;

namespace {

// One generated file per size, made once per run in a private folder.
const std::string& OutlineFile(int64_t items) {
    // The folder is made on the first call only, through a function-local static whose initializer
    // runs once; mkdtemp fills in the six X's in place, so pattern then names the created folder.
    // If no folder can be made, the process aborts rather than running without files.
    static std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/kv_bench.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] {});
        return pattern;
    }();
    // Maps an item count to its file, so each size is generated at most once per process: the five
    // benchmarks below, at 10,000 and 100,000, share two files.
    static std::map<int64_t, std::string> files;
    auto it = files.find(items);
    if (it == files.end()) {
        // Set each time a new size is generated, before WriteNewOutline runs.
        setUnfiledCategoryName(kvtool::kUnfiledName);
        std::string path = folder + "/outline" + std::to_string(items) + ".kvo";
        // Removes any file already at this path, so WriteNewOutline always writes a new file.
        std::filesystem::remove(path);
        kvtool::WriteNewOutline(path, "Bench", kvtool::GenerateOutline(items, 1));
        it = files.emplace(items, path).first;
    }
    return it->second;
}

uint64_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

// Timed: LoadOutline plus a walk over every record's text. Summing the text sizes into bytes and
// passing it to DoNotOptimize keeps the walk from being optimized away.
void BM_OpenAndReadAll(benchmark::State& state) {
    const std::string& path = OutlineFile(state.range(0));
    for (auto _ : state) {
        auto db = kvtool::LoadOutline(path);
        size_t bytes = 0;
        for (uint32_t i = 0; i < db->GetRecordset()->getSize(); ++i)
            bytes += db->getOutlineRecord(i)->GetText().size();
        benchmark::DoNotOptimize(bytes);
    }
    // Counts the whole file per iteration, so the throughput compares directly with BM_ReadFloor
    // on the same file.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileSize(path)));
}
BENCHMARK(BM_OpenAndReadAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The read floor: one open, one read() into a buffer sized to the file, and one close per
// iteration, with no parsing.
void BM_ReadFloor(benchmark::State& state) {
    const std::string& path = OutlineFile(state.range(0));
    std::vector<char> buffer(FileSize(path));
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ReadFloor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The outline is loaded once, outside the timing. Each iteration then creates the target file
// again and writes the headers and the rows from the records in memory.
void BM_SaveNew(benchmark::State& state) {
    const std::string& path = OutlineFile(state.range(0));
    auto db = kvtool::LoadOutline(path);
    std::string target = path + ".new";
    for (auto _ : state) {
        db->Open(target.c_str(), CFile::kModeCreate | CFile::kModeWrite);
        db->SetSynchronized(false);
        db->SetOutlineChanged(true);
        db->WriteAllHeaders();
        // Every record is flagged new again before each WriteRows.
        for (uint32_t i = 0; i < db->GetRecordset()->getSize(); ++i)
            db->getRecord(i)->SetNew(true);
        db->WriteRows();
        db->Close();
    }
    // The target's size is read after the loop, so it is the size of the last save.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileSize(target)));
    std::filesystem::remove(target);
}
BENCHMARK(BM_SaveNew)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A save into the existing file: every record compared with its stored row,
// 1% of the items edited.
void BM_SaveOver(benchmark::State& state) {
    // Works on a copy, so the shared generated file stays as generated for the other benchmarks.
    const std::string& original = OutlineFile(state.range(0));
    std::string path = original + ".over";
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    auto db = kvtool::LoadOutline(path);
    uint32_t count = db->GetRecordset()->getSize();
    // Every hundredth record is edited, once, before the loop. With 10,000 records that is records
    // 0, 100, ..., 9,900: 100 edits, or 1%.
    for (uint32_t i = 0; i < count; i += 100)
        db->getOutlineRecord(i)->SetText("An edited item");
    for (auto _ : state) {
        db->Open(path.c_str(), CFile::kModeReadWrite);
        // A single scratch record, filled by ReadRow for each record in turn.
        COutlineRecord stored;
        for (uint32_t i = 0; i < count; ++i) {
            COutlineRecord* record = db->getOutlineRecord(i);
            db->ReadRow(record->GetPos(), stored);
            record->UpdateChangedFields(stored);
            record->updateRecordChanged();
            // A record is marked as sort-changed when its index differs from its position i in the
            // recordset.
            record->SetSortChanged(record->GetIndex() != i);
        }
        db->WriteSharedHeader();
        db->WritePrivateHeader();
        db->WriteRows();
        db->Close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileSize(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveOver)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The write floor: the file's size in bytes written with one write() and flushed with fsync() into
// a file truncated on each iteration.
void BM_WriteFloor(benchmark::State& state) {
    const std::string& path = OutlineFile(state.range(0));
    std::vector<char> buffer(FileSize(path), 'x');
    std::string target = path + ".raw";
    for (auto _ : state) {
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n = ::write(fd, buffer.data(), buffer.size());
        ::fsync(fd);
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size()));
    std::filesystem::remove(target);
}
BENCHMARK(BM_WriteFloor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
