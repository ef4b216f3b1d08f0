/*
 * Feeds arbitrary bytes as an archive path header through decoding, segment checking and target
 * building. It aborts whenever an accepted header yields segments or a target path that break the
 * contract. Refusals arrive as CommandError and count as a normal result. quotedSegment runs first
 * on every input only to exercise it, and its result is discarded.
 */
#include "archive/path_header.h"
#include "bridge/command_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

const std::filesystem::path kFolder = "/srv/orvane archive/root";

// The normal form of the target must start with every component of the folder and go at least
// one component further.
bool strictlyInsideFolder(const std::filesystem::path& target) {
    // Normalising first makes a surviving ".." visible: folder/a/.. normalises to the folder with
    // a trailing separator, whose empty last component then fails the loop below.
    const std::filesystem::path normal = target.lexically_normal();
    auto part = normal.begin();
    for (const auto& folderPart : kFolder) {
        if (part == normal.end() || *part != folderPart) {
            return false;
        }
        ++part;
    }
    // A target equal to the folder itself is not strictly inside it, so at least one more
    // component is required.
    if (part == normal.end()) {
        return false;
    }
    for (; part != normal.end(); ++part) {
        if (part->empty() || *part == "." || *part == "..") {
            return false;
        }
    }
    return true;
}

bool portableSegment(std::string_view segment) {
    return !segment.empty() && segment.size() <= orvane::archive::kMaxSegmentBytes &&
           segment.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    static_cast<void>(orvane::archive::quotedSegment(header));
    try {
        const std::string decoded = orvane::archive::decodeArchivePath(header);
        const auto segments = orvane::archive::checkedSegments(decoded);
        // Any header that is accepted must give between one and kMaxSegments segments.
        if (segments.empty() || segments.size() > orvane::archive::kMaxSegments) {
            std::abort();
        }
        for (const std::string& segment : segments) {
            if (!portableSegment(segment)) {
                std::abort();
            }
        }
        if (!strictlyInsideFolder(orvane::archive::targetPath(kFolder, segments))) {
            std::abort();
        }
    } catch (const orvane::bridge::CommandError&) {
        return 0;
    }
    return 0;
}
