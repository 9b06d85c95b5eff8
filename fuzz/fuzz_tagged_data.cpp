// Runs the tagged-data operations on an arbitrary block, checking after each
// successful write that the field reads back as written.
#include "kv_fileio/Exception.h"
#include "kv_fileio/TaggedDataManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kv_gen;

namespace {
// Prints the failing line to stderr and aborts, so the fuzzer records a crash; CHECK passes the
// caller's __LINE__.
void Check(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}
#define CHECK(condition) Check(condition, __LINE__)
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool swap = in.ConsumeBool();
    // Up to 4096 leading bytes become a foreign block, which may hold any layout.
    std::vector<uint8_t> initial = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4096));

    // With no foreign bytes, every tag in the block comes from this run's own calls, so stricter
    // checks hold.
    const bool builtHere = initial.empty();
    unsigned char* block = nullptr;
    // The manager edits `block` through its address and starts with no bytes; one input bit picks
    // between the two block kinds.
    CTaggedDataManager tags(&block, 0, swap, 0, in.ConsumeBool() ? kMemBlock : kHeaderMemBlock);
    // The foreign bytes go in raw at position 0, so later calls parse whatever they contain.
    if (!initial.empty())
        CHECK(tags.insert(0, initial.data(), static_cast<uint32_t>(initial.size())) == 0);

    // At most 64 operations, and fewer when the input runs out first.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        // Small ids collide often; now and then a far one.
        uint32_t id = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 8)
                                       : in.ConsumeIntegral<uint32_t>();
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: {
            std::vector<uint8_t> value = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 300));
            bool changed = false;
            uint8_t version = in.ConsumeIntegral<uint8_t>();
            if (tags.setData(id, value.data(), static_cast<uint32_t>(value.size()), &changed, version) == kTagOk) {
                // One byte more than the value, so a read that returns more than was written shows
                // up in `got`.
                std::vector<uint8_t> out(value.size() + 1);
                uint32_t got = static_cast<uint32_t>(out.size());
                uint8_t readVersion = 0;
                // `got` goes in as the buffer's capacity and must come back as the field's size.
                CHECK(tags.getData(id, out.data(), got, &readVersion) == kTagOk);
                CHECK(got == value.size() && readVersion == version);
                // An empty value skips memcmp, whose pointers may then be null.
                CHECK(value.empty() || std::memcmp(out.data(), value.data(), value.size()) == 0);
            }
            break;
        }
        case 1: {
            // The buffer may be smaller than the field or empty; the result is ignored, and the
            // read only must stay inside `out`.
            std::vector<uint8_t> out(in.ConsumeIntegralInRange<size_t>(0, 64));
            uint32_t got = static_cast<uint32_t>(out.size());
            tags.getData(id, out.data(), got);
            break;
        }
        case 2: {
            const unsigned char* p = tags.getDataPtr(id);
            uint32_t n = 0;
            // The size is asked only when a pointer came back, and it bounds the walk over the
            // pointed-at bytes.
            if (p != nullptr && tags.getTagDataSize(id, n) == kTagOk) {
                volatile unsigned sum = 0;
                for (uint32_t i = 0; i < n; ++i)
                    sum = sum + p[i]; // every byte it points at is inside the block
            }
            break;
        }
        case 3:
            // A foreign block may repeat an id or hide damage behind the tag
            // just removed; only a block built here must lose the id for good.
            if (tags.deleteData(id) == kTagOk && builtHere) {
                // `has` starts true, so a call that succeeds without setting it fails the check.
                bool has = true;
                CHECK(tags.hasTag(id, has) == kTagOk && !has);
            }
            break;
        case 4: {
            bool changed = in.ConsumeBool();
            if (tags.setTagChanged(id, changed) == kTagOk) {
                // `back` starts as the opposite value, so a get that leaves it alone fails the
                // check.
                bool back = !changed;
                CHECK(tags.getTagChanged(id, back) == kTagOk && back == changed);
            }
            break;
        }
        case 5: {
            // These outputs are never read; the calls must only return without crashing, whatever
            // the id.
            uint8_t version;
            uint32_t n;
            bool has;
            tags.getTagVersion(id, version);
            tags.getTagDataSize(id, n);
            tags.hasTag(id, has);
            break;
        }
        case 6: {
            std::string text = in.ConsumeRandomLengthString(200);
            // String tags take only the low 8 bits of the id, giving numbers 0 to 255.
            uint32_t n = id & 0xFF;
            if (tags.setString(n, text.c_str()) == kTagOk) {
                _String back;
                CHECK(tags.getString(n, back) == kTagOk);
                CHECK(back == _String(text.c_str()));
            }
            break;
        }
        case 7: {
            _String text;
            tags.getString(id & 0xFF, text);
            break;
        }
        case 8: {
            uint32_t value = in.ConsumeIntegral<uint32_t>();
            if (setTaggedValue(tags, id, value) == kTagOk) {
                // ~value differs from value in every bit, so an untouched `back` cannot pass.
                uint32_t back = ~value;
                CHECK(getTaggedValue(tags, id, back) == kTagOk && back == value);
            }
            break;
        }
        case 9: {
            uint16_t value = 0;
            getTaggedValue(tags, id, value);
            tags.setStringTagChanged(id & 0xFF, in.ConsumeBool());
            break;
        }
        }
        // After every step the content must fit its capacity; an empty manager is exempt.
        CHECK(tags.size() <= tags.capacity() || tags.size() == 0);
    }
    // Raising an error from any code the walk produced must not leak or crash.
    try {
        bool has;
        // Whatever code hasTag returns goes through CheckTag; any CException it throws is caught
        // and released with Delete.
        CheckTag(tags.hasTag(1, has));
    } catch (CException* e) {
        e->Delete();
    }
    // Frees the block the operations built up for `block` before this run returns.
    tags.deleteBuff();
    return 0;
}
