// Field edits and stream transfers as a record or header does them.
#include "kv_fileio/FileStream.h"
#include "kv_fileio/MemFile.h"
#include "kv_fileio/TaggedDataManager.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kv_gen;

namespace {

// A record's worth of fields: a few numbers, a text and a note.
void FillRecord(CTaggedDataManager& tags, int i) {
    // Field 1 takes the running index, so each BM_SetFields round stores a different number.
    CheckTag(setTaggedValue<uint32_t>(tags, 1, static_cast<uint32_t>(i)));
    // i % 10 keeps field 2 between 0 and 9, so it fits a uint8_t for any i.
    CheckTag(setTaggedValue<uint8_t>(tags, 2, static_cast<uint8_t>(i % 10)));
    CheckTag(setTaggedValue<uint16_t>(tags, 3, 1));
    CheckTag(tags.setString(0, "An outline item of ordinary length, with a few words"));
    CheckTag(tags.setString(1, "A note"));
}

void BM_SetFields(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        unsigned char* block = nullptr;
        // Each round starts a fresh manager on a null block and builds the record from nothing;
        // deleteBuff below runs inside the timed loop, so its cost is counted too.
        CTaggedDataManager tags(&block, 0, false, 0, kMemBlock);
        FillRecord(tags, i++);
        benchmark::DoNotOptimize(block);
        tags.deleteBuff();
    }
}
BENCHMARK(BM_SetFields);

void BM_EditTextInPlace(benchmark::State& state) {
    unsigned char* block = nullptr;
    CTaggedDataManager tags(&block, 0, false, 0, kMemBlock);
    FillRecord(tags, 0);
    std::string text = "An outline item";
    for (auto _ : state) {
        // Flips the last letter between m and n, so round one stores "An outline iten" and round
        // two "An outline item": every call changes the text while its length stays 15 characters.
        text.back() = text.back() == 'm' ? 'n' : 'm';
        CheckTag(tags.setString(0, text.c_str()));
        benchmark::DoNotOptimize(block);
    }
    tags.deleteBuff();
}
BENCHMARK(BM_EditTextInPlace);

void BM_ReadFields(benchmark::State& state) {
    unsigned char* block = nullptr;
    CTaggedDataManager tags(&block, 0, false, 0, kMemBlock);
    // Index 7, so field 1 read below holds 7 and string 0 holds the long text.
    FillRecord(tags, 7);
    for (auto _ : state) {
        uint32_t id = 0;
        _String text;
        CheckTag(getTaggedValue(tags, 1, id));
        CheckTag(tags.getString(0, text));
        benchmark::DoNotOptimize(text);
    }
    tags.deleteBuff();
}
BENCHMARK(BM_ReadFields);

void BM_StreamWriteRead(benchmark::State& state) {
    const _String text(std::string(100, 'x'));
    for (auto _ : state) {
        MemFile file(64 * 1024);
        CFileStream stream(&file);
        for (int i = 0; i < 1000; ++i)
            stream << static_cast<uint32_t>(i) << text;
        stream.SeekToBegin();
        _String back;
        uint32_t n;
        for (int i = 0; i < 1000; ++i)
            stream >> n >> back;
        benchmark::DoNotOptimize(back);
    }
    // Each of the 1,000 pairs counts as 4 + 8 + 100 = 112 bytes, once written and once read, which
    // gives 224,000 bytes per round.
    state.SetBytesProcessed(state.iterations() * 1000 * (4 + 8 + 100) * 2);
}
BENCHMARK(BM_StreamWriteRead);

} // namespace
