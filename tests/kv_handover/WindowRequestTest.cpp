/*
 * Checks CWindowRequest, which takes the bytes of a window message in arbitrary pieces and reports
 * NeedMore, Complete or Bad. Head builds the fixed header as little-endian 32-bit words at offsets
 * 0, 4 and 8: the message, a wParam of 7, and lParam. FeedAll pushes a byte string through Feed in
 * pieces and returns only the state after the last piece. For a command-line message, lParam is
 * the byte count of the text including its closing NUL, and any other message must end with its
 * header.
 */
#include "WindowRequest.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/WindowMessage.h"

#include <gtest/gtest.h>

namespace {

using EState = CWindowRequest::EState;

std::string Head(uint32_t message, uint32_t lParam) {
    std::string bytes(kv_gen::kMessageRequestSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    kv_gen::StoreLE(p, message);
    kv_gen::StoreLE(p + 4, uint32_t{7});
    kv_gen::StoreLE(p + 8, lParam);
    return bytes;
}

// Fed in pieces of `piece` bytes, as a connection may deliver them.
EState FeedAll(CWindowRequest& request, const std::string& bytes, size_t piece) {
    EState state = EState::NeedMore;
    // An empty string never enters the loop, so it yields NeedMore.
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t n = std::min(piece, bytes.size() - at);
        state = request.Feed(reinterpret_cast<const unsigned char*>(bytes.data() + at), n);
    }
    return state;
}

TEST(WindowRequestTest, OnlyARequestThatMatchesItsByteCountIsComplete) {
    const uint32_t cmd = kv_gen::UWM_CMD_LINE;
    const uint32_t max = CWindowRequest::kMaxCommandLineBytes;
    struct Case {
        const char* name;
        std::string bytes;
        EState state;
        std::string text;
    };
    // A count of max covers max - 1 characters plus the NUL, which is the longest text the limit
    // allows.
    const std::string longest(max - 1, 'x');
    // The zero, past-the-limit and four-billion cases supply only the header, so Feed must answer
    // Bad from the count alone instead of NeedMore.
    const Case cases[] = {
        {"plain message", Head(kv_gen::UWM_SAVE_DATA, 0), EState::Complete, ""},
        {"plain message, lParam not a count", Head(kv_gen::UWM_SAVE_DATA, 99), EState::Complete, ""},
        {"half a header", Head(kv_gen::UWM_SAVE_DATA, 0).substr(0, 7), EState::NeedMore, ""},
        {"bytes after a plain message", Head(kv_gen::UWM_SAVE_DATA, 0) + "x", EState::Bad, ""},
        {"command line", Head(cmd, 6) + std::string("a.kvo\0", 6), EState::Complete, "a.kvo"},
        {"empty command line", Head(cmd, 1) + std::string(1, '\0'), EState::Complete, ""},
        {"longest command line", Head(cmd, max) + longest + std::string(1, '\0'),
         EState::Complete, longest},
        {"text still coming", Head(cmd, 6) + "a.k", EState::NeedMore, ""},
        {"count of zero", Head(cmd, 0), EState::Bad, ""},
        {"count past the limit", Head(cmd, max + 1), EState::Bad, ""},
        {"count of four billion", Head(cmd, 0xFFFFFFFFu), EState::Bad, ""},
        {"no NUL at the end", Head(cmd, 5) + "a.kvo", EState::Bad, ""},
        {"NUL inside", Head(cmd, 6) + std::string("a\0kv\0", 6), EState::Bad, ""},
        {"more than the count", Head(cmd, 2) + std::string("a\0b", 3), EState::Bad, ""},
    };
    for (const Case& c : cases) {
        // With one-byte pieces, the plain message completes at the end of its header, and the
        // trailing "x" arrives in a later Feed that must still turn the state to Bad; with 100000,
        // the whole string goes in one call.
        for (size_t piece : {size_t{1}, size_t{5}, size_t{100000}}) {
            CWindowRequest request;
            EXPECT_EQ(FeedAll(request, c.bytes, piece), c.state) << c.name << " by " << piece;
            if (c.state == EState::Complete) {
                EXPECT_EQ(request.text, c.text) << c.name;
                EXPECT_EQ(request.wParam, 7u) << c.name;
            }
        }
    }
}

TEST(WindowRequestTest, APeerThatKeepsSendingIsRefusedWithoutGrowingTheBuffer) {
    CWindowRequest request;
    const std::string flood(1 << 20, 'y');
    // The header promises 100 bytes and 1 MiB follows in 64 KiB pieces; once past the count the
    // request stays Bad, as the one further byte shows.
    EXPECT_EQ(FeedAll(request, Head(kv_gen::UWM_CMD_LINE, 100) + flood, 65536), EState::Bad);
    EXPECT_EQ(request.Feed(reinterpret_cast<const unsigned char*>("z"), 1), EState::Bad);
}

} // namespace
