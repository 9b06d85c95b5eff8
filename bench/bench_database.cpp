// Writing and reading back a database of 100,000 records of about 100 bytes,
// through files on disk (a new file, then a whole-file update).
#include "TestDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace kv_gen;
using namespace kv_test;

namespace {

constexpr uint32_t kRecords = 100000;
// Record data: flag, sort-changed, id and text tags (16 + 16 + 19 + 15 + 36)
// come to 102 bytes with a 35-character text.
const char* const kText = "a line of outline text, 35 bytes...";

std::string BenchPath() {
    const char* dir = std::getenv("KV_BENCH_DIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/kv_bench_database." +
           std::to_string(::getpid()) + ".db";
}

void Fill(CTestDB& db) {
    db.InitNewDatabase();
    for (uint32_t i = 0; i < kRecords; ++i)
        db.AppendRow(i + 1, kText);
}

void WriteNewFile(const std::string& path, CTestDB& db) {
    db.Open(path.c_str(), CFile::kModeCreate | CFile::kModeWrite);
    db.WriteAllHeaders();
    db.WriteRows();
    db.Close();
}

void BM_WriteNewDatabase(benchmark::State& state) {
    std::string path = BenchPath();
    CTestDB db;
    Fill(db);
    for (auto _ : state)
        WriteNewFile(path, db);
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_ReadDatabase(benchmark::State& state) {
    std::string path = BenchPath();
    {
        CTestDB db;
        Fill(db);
        WriteNewFile(path, db);
    }
    for (auto _ : state) {
        CTestDB db;
        db.Open(path.c_str(), CFile::kModeRead | CFile::kShareDenyWrite);
        db.ReadHeader(kTestHeaderId);
        db.ReadRows();
        db.Close();
        if (db.GetRecordset()->getSize() != kRecords)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

// The save of an opened outline: read, then rewrite header and rows in place
// (which builds the whole new file beside the old one and renames it).
void BM_UpdateDatabase(benchmark::State& state) {
    std::string path = BenchPath();
    {
        CTestDB db;
        Fill(db);
        WriteNewFile(path, db);
    }
    for (auto _ : state) {
        CTestDB db;
        db.Open(path.c_str(), CFile::kModeReadWrite);
        db.ReadHeader(kTestHeaderId);
        db.ReadRows();
        db.GetTestHeader()->SetCounter(static_cast<uint32_t>(state.iterations()));
        db.WriteHeader(kTestHeaderId);
        db.WriteRows();
        db.Close();
    }
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_WriteNewDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateDatabase)->Unit(benchmark::kMillisecond);
