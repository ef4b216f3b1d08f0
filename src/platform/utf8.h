#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

struct Utf8Error {
    std::size_t validUpTo = 0;
    // Length of the invalid sequence; absent when the text ends inside a sequence.
    std::optional<std::size_t> errorLength;
};

std::optional<Utf8Error> findUtf8Error(std::string_view bytes);

// "invalid utf-8 sequence of 1 bytes from index 3" or "incomplete utf-8 byte sequence from
// index 3".
std::string utf8ErrorText(const Utf8Error& error);

// The bytes with every invalid sequence replaced by U+FFFD.
std::string lossyUtf8(std::string_view bytes);

// A path as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string pathText(const std::filesystem::path& path);

} // namespace orvane::platform
