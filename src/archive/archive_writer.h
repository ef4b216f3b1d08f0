#pragma once

#include "archive_state.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvane::archive {

inline constexpr std::uint64_t kFreeSpaceReserve = 2147483648ULL;

struct WriteResult {
    std::uint64_t size = 0;
    std::string sha256;
    std::string path;
};

using FreeSpaceReader = std::function<std::uint64_t(const std::filesystem::path&)>;

// Throws CommandError unless the volume keeps the reserve free after a body of that length.
void checkFreeSpace(std::uint64_t freeBytes, std::uint64_t bodyLength);

// Saves files under the chosen archive folder through a flushed temporary file renamed into
// place, and answers what is on disk afterwards. Failures throw CommandError or OsError with
// the text for the page.
class ArchiveWriter {
public:
    explicit ArchiveWriter(const ArchiveState& state, FreeSpaceReader readFreeSpace = {});

    WriteResult write(std::optional<std::string_view> pathHeader,
                      std::span<const std::uint8_t> body) const;

private:
    const ArchiveState& state_;
    FreeSpaceReader readFreeSpace_;
};

// Free bytes on the archive folder's volume.
std::uint64_t archiveFreeSpace(const ArchiveState& state);

} // namespace orvane::archive
