#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvane::bridge {

// One console file compiled into the executable, Brotli-compressed.
struct EmbeddedAsset {
    std::string_view path; // request path, e.g. "/assets/index-3f2a.js"
    std::string_view mediaType;
    const std::uint8_t* compressed;
    std::size_t compressedSize;
    std::size_t size; // after decompression
};

inline constexpr std::string_view kEntryPagePath = "/index.html";

std::string_view mediaTypeFor(std::string_view path);

// The asset at the path, or the entry page for any path outside the table (the console routes
// by query string). Throws std::logic_error when the table has no entry page.
const EmbeddedAsset& findAsset(std::span<const EmbeddedAsset> table, std::string_view path);

// Throws std::runtime_error when the stored bytes are not a valid Brotli stream of `size` bytes.
std::string decompressed(const EmbeddedAsset& asset);

// Defined by the build-generated table of the console's files.
std::span<const EmbeddedAsset> consoleAssets();

} // namespace orvane::bridge
