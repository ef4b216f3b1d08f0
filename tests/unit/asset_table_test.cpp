/*
 * Builds small in-memory asset tables by Brotli-compressing given texts. It tests that findAsset
 * serves exact, case-sensitive path matches and otherwise falls back to /index.html. It also tests
 * that decompressed restores the original bytes and rejects inconsistent sizes, and that media
 * types follow the file extension.
 */
#include "bridge/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <vector>

using namespace orvane::bridge;

namespace {

std::vector<std::uint8_t> brotli(const std::string& text) {
    // The buffer is sized to Brotli's worst case plus slack. size goes in as the capacity and
    // comes back as the compressed length, which trims the vector.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

// Owns the texts and compressed buffers that each EmbeddedAsset points into, and copying is
// deleted so those pointers stay tied to this object.
struct Table {
    std::vector<std::string> texts;
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<EmbeddedAsset> assets;

    Table(std::initializer_list<std::pair<std::string_view, std::string>> files) {
        for (const auto& [path, text] : files) {
            texts.push_back(text);
            packed.push_back(brotli(text));
        }
        std::size_t i = 0;
        for (const auto& [path, text] : files) {
            assets.push_back(
                {path, mediaTypeFor(path), packed[i].data(), packed[i].size(), texts[i].size()});
            ++i;
        }
    }
    Table(const Table&) = delete;
};

} // namespace

TEST(AssetTable, ServesKnownPathsAndTheEntryPageForAnyOther) {
    const Table table{{"/index.html", "<html>entry</html>"},
                      {"/favicon.svg", "<svg/>"},
                      {"/assets/index-AbC123.js", "console.log(1)"}};
    struct Case {
        const char* requested;
        const char* served;
    };
    for (const Case c :
         {Case{"/index.html", "/index.html"}, Case{"/favicon.svg", "/favicon.svg"},
          Case{"/assets/index-AbC123.js", "/assets/index-AbC123.js"}, Case{"/", "/index.html"},
          Case{"", "/index.html"}, Case{"/employee", "/index.html"},
          Case{"/assets/index-Old999.js", "/index.html"},
          Case{"/ASSETS/INDEX-ABC123.JS", "/index.html"}}) {
        EXPECT_EQ(findAsset(table.assets, c.requested).path, c.served) << c.requested;
    }
}

TEST(AssetTable, WithoutEntryPageAnUnknownPathIsALogicError) {
    const Table table{{"/favicon.svg", "<svg/>"}};
    // With no /index.html to fall back on, looking up an unknown path throws logic_error.
    EXPECT_THROW(findAsset(table.assets, "/missing"), std::logic_error);
}

TEST(AssetTable, DecompressesToTheOriginalBytes) {
    std::string big;
    // Five thousand lines with multi-byte UTF-8 characters give a large body, checked alongside an
    // empty asset.
    for (int i = 0; i < 5000; ++i) {
        big += "line " + std::to_string(i) + " — ünïcode\n";
    }
    const Table table{{"/index.html", big}, {"/empty.txt", ""}};
    EXPECT_EQ(decompressed(table.assets[0]), big);
    EXPECT_EQ(decompressed(table.assets[1]), "");
}

TEST(AssetTable, ADamagedAssetIsReported) {
    const Table table{{"/index.html", "<html>entry</html>"}};
    EmbeddedAsset wrongSize = table.assets[0];
    // Declaring one more decompressed byte than the stream holds must raise runtime_error, and so
    // must cutting one byte off the compressed input.
    wrongSize.size += 1;
    EXPECT_THROW(decompressed(wrongSize), std::runtime_error);
    EmbeddedAsset truncated = table.assets[0];
    truncated.compressedSize -= 1;
    EXPECT_THROW(decompressed(truncated), std::runtime_error);
}

TEST(AssetTable, MediaTypesFollowTheExtension) {
    EXPECT_EQ(mediaTypeFor("/index.html"), "text/html");
    EXPECT_EQ(mediaTypeFor("/assets/a.js"), "text/javascript");
    EXPECT_EQ(mediaTypeFor("/assets/a.css"), "text/css");
    EXPECT_EQ(mediaTypeFor("/favicon.svg"), "image/svg+xml");
    EXPECT_EQ(mediaTypeFor("/assets/f.woff2"), "font/woff2");
    EXPECT_EQ(mediaTypeFor("/assets/p.png"), "image/png");
    EXPECT_EQ(mediaTypeFor("/manifest.json"), "application/json");
    EXPECT_EQ(mediaTypeFor("/blob.bin"), "application/octet-stream");
}
