/*
 * Looks up and unpacks the console's files that are compiled into the executable. mediaTypeFor
 * picks a content type from the path's extension. findAsset resolves a request path against the
 * table, falling back to the entry page. decompressed inflates a found asset's Brotli bytes into a
 * string of its recorded size.
 */
#include "bridge/asset_table.h"

#include <algorithm>
#include <array>
#include <brotli/decode.h>
#include <stdexcept>
#include <utility>

namespace orvane::bridge {

std::string_view mediaTypeFor(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".json", "application/json"},
        {".txt", "text/plain"},
    }};
    // The first entry whose extension ends the path wins, and matching is case-sensitive, so
    // "/a/app.JS" falls through to application/octet-stream.
    const auto match = std::find_if(kTypes.begin(), kTypes.end(), [path](const auto& entry) {
        return path.ends_with(entry.first);
    });
    return match == kTypes.end() ? std::string_view("application/octet-stream") : match->second;
}

const EmbeddedAsset& findAsset(std::span<const EmbeddedAsset> table, std::string_view path) {
    const auto byPath = [](std::string_view wanted) {
        return [wanted](const EmbeddedAsset& asset) { return asset.path == wanted; };
    };
    // Paths are compared exactly and case-sensitively; only when nothing matches is the entry page
    // returned, so unknown paths still render the console.
    if (const auto found = std::find_if(table.begin(), table.end(), byPath(path));
        found != table.end()) {
        return *found;
    }
    if (const auto entry = std::find_if(table.begin(), table.end(), byPath(kEntryPagePath));
        entry != table.end()) {
        return *entry;
    }
    throw std::logic_error("the console assets have no entry page");
}

std::string decompressed(const EmbeddedAsset& asset) {
    // The output is presized to the recorded length, so outSize goes in as the buffer's capacity
    // and comes back as the bytes written; a stream that needs more room fails instead of growing
    // the buffer.
    std::string out(asset.size, '\0');
    std::size_t outSize = out.size();
    const auto status = BrotliDecoderDecompress(asset.compressedSize, asset.compressed, &outSize,
                                                reinterpret_cast<std::uint8_t*>(out.data()));
    // A stream that decodes to fewer bytes also counts as damaged, because outSize must equal the
    // recorded size exactly.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || outSize != asset.size) {
        throw std::runtime_error("the embedded asset " + std::string(asset.path) + " is damaged");
    }
    return out;
}

} // namespace orvane::bridge
