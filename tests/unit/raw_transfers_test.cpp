/*
 * Drives RawTransfers, which assembles a raw request body announced by begin and then delivered in
 * ordered parts. startUpload opens a part at an offset, unfilled hands out the room left in it,
 * filled records how many bytes were written there, and finish hands on the completed body with
 * its command. Out-of-order or wrong-length parts and an incomplete finish drop the transfer, so
 * openCount falls and the id becomes unknown. The suite also pins the size and concurrency caps
 * and the exact error texts.
 */
#include "bridge/raw_transfers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace orvane::bridge;

namespace {

// Answers the CommandError text thrown by action, or an empty string when it completes, so success
// is asserted as "".
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommandError& error) {
        return error.what();
    }
    return "";
}

// Fills the transfer the way the upload endpoint does: in parts, each read in pieces into the
// unfilled room.
void upload(RawTransfers& transfers, const std::string& id, const std::vector<std::uint8_t>& bytes,
            std::size_t part, std::size_t piece) {
    // Each part is announced with its offset and length before its bytes are copied; the last part
    // is shorter when the size is not a multiple of part.
    for (std::size_t start = 0; start < bytes.size(); start += part) {
        const std::size_t end = std::min(bytes.size(), start + part);
        transfers.startUpload(id, start, end - start);
        for (std::size_t at = start; at < end; at += piece) {
            // unfilled gives the room still open in the current part. After count bytes are
            // copied, filled advances it, so the next piece starts right after.
            const auto room = transfers.unfilled(id);
            const std::size_t count = std::min(piece, end - at);
            ASSERT_GE(room.size(), count);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, room.begin());
            transfers.filled(id, count);
        }
        EXPECT_TRUE(transfers.unfilled(id).empty());
    }
}

// Bytes count up from 7 and wrap after 255, so any misplaced or repeated piece changes the
// content.
std::vector<std::uint8_t> countingBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    return bytes;
}

} // namespace

TEST(RawTransfers, AssemblesTheUploadIntoTheBodyWithLowerCaseHeaders) {
    // With parts of 128 and pieces of 99, 301 bytes arrive as parts of 128, 128 and 45. The full
    // parts are filled as 99 then 29. Size 0 sends no part at all, yet finish still succeeds.
    // Header names are stored lower-cased, and finish removes the transfer.
    for (const std::size_t size : {0UL, 1UL, 99UL, 100UL, 301UL}) {
        const auto bytes = countingBytes(size);
        RawTransfers transfers;
        transfers.begin("t", "archive_write_file", size, {{"X-Archive-Path", "a%20b/c.mp4"}});
        upload(transfers, "t", bytes, 128, 99);
        const auto complete = transfers.finish("t");
        EXPECT_EQ(complete.command, "archive_write_file");
        EXPECT_TRUE(std::ranges::equal(complete.body.bytes, bytes)) << size;
        EXPECT_EQ(complete.body.headers.at("x-archive-path"), "a%20b/c.mp4");
        EXPECT_EQ(transfers.openCount(), 0U);
    }
}

TEST(RawTransfers, RefusesPartsThatDoNotFollowTheAnnouncement) {
    RawTransfers transfers;
    EXPECT_EQ(errorOf([&] { transfers.startUpload("nobody", 0, 1); }),
              "this raw body transfer is unknown or was dropped");

    // Each case follows 4 of 10 bytes. 4+7 would end at 11, past the announced 10; 5+1 leaves a
    // gap, 3+1 overlaps, and 0+4 restarts. Each refusal drops the transfer, which is why begin can
    // reuse "t" on the next pass.
    const struct {
        std::size_t offset;
        std::size_t size;
        const char* error;
    } cases[] = {
        {4, 7, "a raw body's length differs from the one announced"},
        {5, 1, "a raw body part arrived out of order"},
        {3, 1, "a raw body part arrived out of order"},
        {0, 4, "a raw body part arrived out of order"},
    };
    for (const auto& c : cases) {
        transfers.begin("t", "archive_write_file", 10, {});
        transfers.startUpload("t", 0, 4);
        transfers.filled("t", 4);
        EXPECT_EQ(errorOf([&] { transfers.startUpload("t", c.offset, c.size); }), c.error)
            << c.offset << "+" << c.size;
        EXPECT_EQ(transfers.openCount(), 0U);
    }

    // Opening a part while one is still open is refused but keeps the transfer. Filling 25 into a
    // 6-byte part counts only that part's room, since the next part at offset 6 is accepted with 4
    // bytes of room.
    transfers.begin("t", "archive_write_file", 10, {});
    transfers.startUpload("t", 0, 6);
    EXPECT_EQ(errorOf([&] { transfers.startUpload("t", 0, 6); }),
              "this raw body is already being sent");
    transfers.filled("t", 25);
    EXPECT_TRUE(transfers.unfilled("t").empty());
    transfers.startUpload("t", 6, 4);
    EXPECT_EQ(transfers.unfilled("t").size(), 4U);
}

// Finishing with 6 of 9 bytes throws and drops the transfer, so the partial body cannot be
// finished later.
TEST(RawTransfers, AnIncompleteBodyIsNeverHandedOn) {
    RawTransfers transfers;
    transfers.begin("t", "archive_write_file", 9, {});
    transfers.startUpload("t", 0, 9);
    transfers.filled("t", 6);
    EXPECT_EQ(errorOf([&] { transfers.finish("t"); }),
              "a raw body ended before all its bytes arrived");
    EXPECT_EQ(transfers.openCount(), 0U);
    EXPECT_EQ(errorOf([&] { transfers.unfilled("t"); }),
              "this raw body transfer is unknown or was dropped");
}

// One byte over kMaxBodySize is refused at begin. After kMaxOpenTransfers begins, the next is
// refused until clear() empties the table; then begin works again.
TEST(RawTransfers, CapsSizeAndConcurrency) {
    RawTransfers transfers;
    EXPECT_EQ(errorOf([&] { transfers.begin("big", "c", RawTransfers::kMaxBodySize + 1, {}); }),
              "a raw body may hold at most 1 GiB");
    for (std::size_t i = 0; i < RawTransfers::kMaxOpenTransfers; ++i) {
        transfers.begin(std::to_string(i), "c", 1, {});
    }
    EXPECT_EQ(errorOf([&] { transfers.begin("one more", "c", 1, {}); }),
              "too many raw bodies are being sent at once");
    transfers.clear();
    EXPECT_EQ(transfers.openCount(), 0U);
    EXPECT_EQ(errorOf([&] { transfers.begin("again", "c", 1, {}); }), "");
}
