// Throughput of the drawing coder on what it stores: a handheld-sized 8-bit
// line drawing, and a 1 MiB buffer of mixed content.
#include "kv_fileio/Compression.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// 160 x 140 pixels, 8 bits: white paper with dark strokes and a filled shape,
// rows padded to 4 bytes as in a DIB.
std::vector<uint8_t> Drawing() {
    const int width = 160, height = 140;
    std::vector<uint8_t> rows(size_t(width) * height, 0); // index 0 is white
    std::mt19937 rng(42);
    for (int stroke = 0; stroke < 40; ++stroke) {
        int x = int(rng() % width), y = int(rng() % height);
        for (int step = 0; step < 60; ++step) {
            rows[size_t(y) * width + size_t(x)] = 255; // black
            x = std::clamp(x + int(rng() % 3) - 1, 0, width - 1);
            y = std::clamp(y + int(rng() % 3) - 1, 0, height - 1);
        }
    }
    for (int y = 90; y < 130; ++y)
        for (int x = 20; x < 70; ++x)
            rows[size_t(y) * width + size_t(x)] = uint8_t(100 + (x / 10) % 3);
    return rows;
}

// 1 MiB: runs, repeated phrases and noise in turn.
std::vector<uint8_t> Mixed() {
    std::vector<uint8_t> data(1 << 20);
    std::mt19937 rng(7);
    const char phrase[] = "outline item with a note and a drawing; ";
    for (size_t i = 0; i < data.size(); ++i) {
        switch ((i / 4096) % 3) {
        case 0:
            data[i] = uint8_t(i / 512);
            break;
        case 1:
            data[i] = uint8_t(phrase[i % (sizeof phrase - 1)]);
            break;
        default:
            data[i] = uint8_t(rng());
            break;
        }
    }
    return data;
}

void Compress(benchmark::State& state, const std::vector<uint8_t>& input) {
    kv_gen::CCompression coder;
    const uint8_t* out = nullptr;
    size_t length = 0;
    for (auto _ : state) {
        coder.Compress(input.data(), input.size(), out, length);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
    state.counters["ratio"] = double(length) / double(input.size());
}

void Decompress(benchmark::State& state, const std::vector<uint8_t>& input) {
    kv_gen::CCompression coder;
    kv_gen::CCompression decoder;
    const uint8_t* packed = nullptr;
    size_t packedLength = 0;
    coder.Compress(input.data(), input.size(), packed, packedLength);
    const uint8_t* out = nullptr;
    size_t length = 0;
    for (auto _ : state) {
        decoder.Decompress(packed, packedLength, out, length);
        benchmark::DoNotOptimize(out);
    }
    // Measured in output bytes, the size of the picture the user gets back.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void BM_CompressDrawing(benchmark::State& state) {
    Compress(state, Drawing());
}
void BM_DecompressDrawing(benchmark::State& state) {
    Decompress(state, Drawing());
}
void BM_Compress1MiB(benchmark::State& state) {
    Compress(state, Mixed());
}
void BM_Decompress1MiB(benchmark::State& state) {
    Decompress(state, Mixed());
}

BENCHMARK(BM_CompressDrawing);
BENCHMARK(BM_DecompressDrawing);
BENCHMARK(BM_Compress1MiB);
BENCHMARK(BM_Decompress1MiB);

} // namespace
