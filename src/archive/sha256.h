#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvane::archive {

// 64 lower-case hexadecimal digits.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

} // namespace orvane::archive
