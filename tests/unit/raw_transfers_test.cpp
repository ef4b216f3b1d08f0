#include "bridge/raw_transfers.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <random>

using namespace orvane::bridge;

namespace {

std::string base64(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::string out(4 * ((count + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data() + from,
                                  static_cast<int>(count));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::mt19937 random(42);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommandError& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(RawTransfers, AssemblesChunksIntoTheBodyWithLowerCaseHeaders) {
    for (const std::size_t size : {0UL, 1UL, 2UL, 3UL, 4UL, 299UL, 300UL, 301UL}) {
        const auto bytes = randomBytes(size);
        RawTransfers transfers;
        transfers.begin("t", "archive_write_file", size, {{"X-Archive-Path", "a%20b/c.mp4"}});
        for (std::size_t at = 0; at < size; at += 99) {
            transfers.append("t", at, base64(bytes, at, std::min<std::size_t>(99, size - at)));
        }
        const auto complete = transfers.finish("t");
        EXPECT_EQ(complete.command, "archive_write_file");
        EXPECT_EQ(complete.body.bytes, bytes) << size;
        EXPECT_EQ(complete.body.headers.at("x-archive-path"), "a%20b/c.mp4");
        EXPECT_EQ(transfers.openCount(), 0U);
    }
}

TEST(RawTransfers, RefusesWrongChunksAndForgetsTheTransfer) {
    const auto bytes = randomBytes(12);
    struct Case {
        std::size_t offset;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {3, base64(bytes, 0, 3), "a raw body chunk arrived out of order"},
        {0, "abc", "a raw body chunk is not valid base64"},
        {0, "ab!d", "a raw body chunk is not valid base64"},
        {0, base64(randomBytes(15), 0, 15), "a raw body chunk goes past the declared size"},
    };
    for (const auto& c : cases) {
        RawTransfers transfers;
        transfers.begin("t", "archive_write_file", bytes.size(), {});
        EXPECT_EQ(errorOf([&] { transfers.append("t", c.offset, c.text); }), c.error) << c.text;
        EXPECT_EQ(transfers.openCount(), 0U);
        EXPECT_EQ(errorOf([&] { transfers.finish("t"); }),
                  "this raw body transfer is unknown or was dropped");
    }
}

TEST(RawTransfers, AnIncompleteBodyIsNeverHandedOn) {
    const auto bytes = randomBytes(9);
    RawTransfers transfers;
    transfers.begin("t", "archive_write_file", bytes.size(), {});
    transfers.append("t", 0, base64(bytes, 0, 6));
    EXPECT_EQ(errorOf([&] { transfers.finish("t"); }),
              "a raw body ended before all its bytes arrived");
    EXPECT_EQ(transfers.openCount(), 0U);
}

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
