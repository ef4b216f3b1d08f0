#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The relative path of an archive write, as carried percent-encoded in the x-archive-path header.
// Every function throws CommandError with the text for the page.
namespace orvane::archive {

inline constexpr std::size_t kMaxSegments = 6;
inline constexpr std::size_t kMaxSegmentBytes = 120;

// Checks the header is present and visible ASCII, percent-decodes it and checks the result is
// UTF-8.
std::string decodeArchivePath(std::optional<std::string_view> header);

// "%41" becomes "A"; a "%" among the last two characters stays; "+" stays.
std::string percentDecode(std::string_view encoded);

// Splits at "/" and refuses a path that could leave the folder or that some system cannot
// hold.
std::vector<std::string> checkedSegments(std::string_view decoded);

// The segment in double quotes, with quotes, backslashes and control characters escaped.
std::string quotedSegment(std::string_view segment);

std::filesystem::path targetPath(const std::filesystem::path& folder,
                                 const std::vector<std::string>& segments);

} // namespace orvane::archive
