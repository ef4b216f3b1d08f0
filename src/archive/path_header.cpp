/*
 * Turns the x-archive-path header into checked path segments. The header must be printable ASCII
 * or tab, is percent-decoded, must then be valid UTF-8, and is split on '/' into a bounded number
 * of segments. Each segment is rejected if it is empty, too long, a dot segment, ends in a space
 * or dot, or holds control or reserved characters. quotedSegment renders a rejected segment for
 * the error, and targetPath joins accepted ones onto the folder.
 */
#include "path_header.h"

#include "bridge/command_error.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace orvane::archive {
namespace {

using bridge::CommandError;

std::optional<std::uint8_t> hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// Reads two characters as a hexadecimal number the way an integer parser does: an optional
// leading plus sign, then digits.
char hexPair(char first, char second) {
    // A leading '+' counts as a zero high digit, so "%+A" decodes to byte 0x0A.
    const auto high = first == '+' ? std::optional<std::uint8_t>(0) : hexValue(first);
    const auto low = hexValue(second);
    if (!high || !low) {
        throw CommandError("invalid digit found in string");
    }
    // For '4' and '1' this gives (4 << 4) | 1 = 0x41.
    return static_cast<char>((*high << 4U) | *low);
}

// Code points of valid UTF-8 text.
template <typename Visit> void forEachCodePoint(std::string_view text, Visit visit) {
    // Assumes valid UTF-8 and validates nothing; a truncated final sequence is cut short by the
    // bound on offset.
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[index]);
        std::size_t width = 1;
        char32_t code = lead;
        // The lead byte picks the width and its payload bits; for é (C3 A9) the width is 2 and the
        // code is (0x03 << 6) | 0x29 = 0xE9.
        if (lead >= 0xF0U) {
            width = 4;
            code = lead & 0x07U;
        } else if (lead >= 0xE0U) {
            width = 3;
            code = lead & 0x0FU;
        } else if (lead >= 0xC0U) {
            width = 2;
            code = lead & 0x1FU;
        }
        for (std::size_t offset = 1; offset < width && index + offset < text.size(); ++offset) {
            code = (code << 6U) | (static_cast<std::uint8_t>(text[index + offset]) & 0x3FU);
        }
        visit(code, text.substr(index, width));
        index += width;
    }
}

bool isControl(char32_t code) {
    // C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool isForbidden(char32_t code) {
    constexpr std::u32string_view reserved = U"<>:\"\\|?*";
    return isControl(code) || reserved.find(code) != std::u32string_view::npos;
}

bool isUnsafe(std::string_view segment) {
    if (segment.empty() || segment.size() > kMaxSegmentBytes) {
        return true;
    }
    if (segment == "." || segment == "..") {
        return true;
    }
    // A trailing space or dot is refused, e.g. "clip." or "notes ".
    if (segment.back() == ' ' || segment.back() == '.') {
        return true;
    }
    bool forbidden = false;
    forEachCodePoint(segment, [&](char32_t code, std::string_view) {
        forbidden = forbidden || isForbidden(code);
    });
    return forbidden;
}

} // namespace

std::string percentDecode(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    std::size_t index = 0;
    while (index < encoded.size()) {
        // A '%' with fewer than two characters after it is copied literally, so "50%" stays as is.
        if (encoded[index] == '%' && index + 2 < encoded.size()) {
            decoded += hexPair(encoded[index + 1], encoded[index + 2]);
            index += 3;
        } else {
            decoded += encoded[index];
            ++index;
        }
    }
    return decoded;
}

std::string decodeArchivePath(std::optional<std::string_view> header) {
    const auto visible = [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); };
    // A missing header and one with any byte outside tab and 0x20 to 0x7E get the same error.
    if (!header || !std::all_of(header->begin(), header->end(), visible)) {
        throw CommandError("missing x-archive-path header");
    }
    std::string decoded = percentDecode(*header);
    if (const auto error = platform::findUtf8Error(decoded)) {
        throw CommandError(platform::utf8ErrorText(*error));
    }
    return decoded;
}

std::vector<std::string> checkedSegments(std::string_view decoded) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = decoded.find('/', start);
        // With no slash left, npos minus start still exceeds the remainder, so substr takes the
        // rest; an empty path or a trailing slash therefore yields an empty segment, which
        // isUnsafe rejects.
        segments.emplace_back(decoded.substr(start, slash - start));
        // The count is checked as each segment is added, so an over-long path fails before it is
        // fully split.
        if (segments.size() > kMaxSegments) {
            throw CommandError("path must have 1 to 6 segments");
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    for (const std::string& segment : segments) {
        if (isUnsafe(segment)) {
            throw CommandError("unsafe path segment: " + quotedSegment(segment));
        }
    }
    return segments;
}

std::string quotedSegment(std::string_view segment) {
    std::string quoted = "\"";
    forEachCodePoint(segment, [&](char32_t code, std::string_view bytes) {
        switch (code) {
        case U'"':
            quoted += "\\\"";
            break;
        case U'\\':
            quoted += "\\\\";
            break;
        case U'\t':
            quoted += "\\t";
            break;
        case U'\r':
            quoted += "\\r";
            break;
        case U'\n':
            quoted += "\\n";
            break;
        case U'\0':
            quoted += "\\0";
            break;
        default:
            if (isControl(code)) {
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(code));
                quoted += escape;
            } else {
                quoted += bytes;
            }
        }
    });
    return quoted + "\"";
}

std::filesystem::path targetPath(const std::filesystem::path& folder,
                                 const std::vector<std::string>& segments) {
    std::filesystem::path target = folder;
    for (const std::string& segment : segments) {
        // Every segment has passed isUnsafe, so none is "." or ".." or holds a slash or backslash.
        target /= segment;
    }
    return target;
}

} // namespace orvane::archive
