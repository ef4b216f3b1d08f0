/*
 * Writes one uploaded body into the archive folder: it decodes and checks the relative path,
 * checks free space, writes a .part file beside the target durably, then renames it into place.
 * The size and SHA-256 returned are read back from the renamed file, so they describe what landed
 * on disk rather than the bytes received.
 */
#include "archive_writer.h"

#include "bridge/command_error.h"
#include "folder_choice.h"
#include "path_header.h"
#include "platform/file_ops.h"
#include "platform/os_error.h"
#include "platform/utf8.h"
#include "sha256.h"

#include <limits>

namespace orvane::archive {
namespace {

constexpr std::uint64_t kMegabyte = 1048576;

std::filesystem::path partFile(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    const bool expressible = !name.empty() && !platform::findUtf8Error(name);
    // "clip.webm" becomes "clip.webm.part" in the same folder; an empty or invalid-UTF-8 name
    // falls back to "bin.part".
    return target.parent_path() / ((expressible ? name : std::string("bin")) + ".part");
}

void createParentFolders(const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        platform::throwOsError(error);
    }
}

void moveIntoPlace(const std::filesystem::path& part, const std::filesystem::path& target) {
    try {
        platform::replaceFile(part, target);
    } catch (const platform::OsError&) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
}

} // namespace

void checkFreeSpace(std::uint64_t freeBytes, std::uint64_t bodyLength) {
    // The first test keeps bodyLength plus the reserve from overflowing. With the 2 GiB reserve, 3
    // GiB free and a 1.5 GiB body fail because 3.5 GiB is needed, and the message reports 3072 MB
    // left.
    const bool enough =
        bodyLength <= std::numeric_limits<std::uint64_t>::max() - kFreeSpaceReserve &&
        freeBytes >= bodyLength + kFreeSpaceReserve;
    if (!enough) {
        throw bridge::CommandError("not enough free space in the archive folder (" +
                                   std::to_string(freeBytes / kMegabyte) + " MB left)");
    }
}

ArchiveWriter::ArchiveWriter(const ArchiveState& state, FreeSpaceReader readFreeSpace)
    : state_(state), readFreeSpace_(readFreeSpace ? std::move(readFreeSpace)
                                                  : FreeSpaceReader(platform::freeBytes)) {}

WriteResult ArchiveWriter::write(std::optional<std::string_view> pathHeader,
                                 std::span<const std::uint8_t> body) const {
    const std::string relative = decodeArchivePath(pathHeader);
    const std::filesystem::path folder = requiredFolder(state_);
    const std::filesystem::path target = targetPath(folder, checkedSegments(relative));
    checkFreeSpace(readFreeSpace_(folder), body.size());
    createParentFolders(target);
    const std::filesystem::path part = partFile(target);
    platform::writeFileDurably(part, body);
    moveIntoPlace(part, target);
    Sha256 digest;
    std::uint64_t savedSize = 0;
    platform::readFileInBlocks(target, [&](std::span<const std::uint8_t> block) {
        digest.update(block);
        savedSize += block.size();
    });
    return WriteResult{savedSize, digest.finishHex(), platform::pathText(target)};
}

std::uint64_t archiveFreeSpace(const ArchiveState& state) {
    return platform::freeBytes(requiredFolder(state));
}

} // namespace orvane::archive
