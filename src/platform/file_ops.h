#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

// Durable file operations; each throws OsError with the system's text.
namespace orvane::platform {

// Creates or truncates the file, writes all bytes, flushes them to the disk and closes it.
void writeFileDurably(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Renames over any existing target, then flushes the target's folder so the rename survives a
// power loss.
void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file);

// Reads the file from start to end, handing each block read to `take`; the blocks are reused, so
// a large file never sits in memory whole.
void readFileInBlocks(const std::filesystem::path& file,
                      const std::function<void(std::span<const std::uint8_t>)>& take);

// Free bytes available to this user on the volume holding the path.
std::uint64_t freeBytes(const std::filesystem::path& path);

} // namespace orvane::platform
