/*
 * Checks and repairs UTF-8 by the well-formed sequence rules. stepAt judges the sequence at one
 * index. findUtf8Error stops at the first error, while lossyUtf8 replaces each invalid part and
 * continues.
 */
#include "utf8.h"

#include <cstdint>

namespace orvane::platform {
namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0U) == 0x80U;
}

// Bare continuation bytes (0x80–0xBF), the overlong leads 0xC0 and 0xC1, and 0xF5–0xFF all return
// width 0 and are rejected as single bad bytes.
std::size_t sequenceWidth(std::uint8_t lead) {
    if (lead < 0x80U) {
        return 1;
    }
    if (lead >= 0xC2U && lead <= 0xDFU) {
        return 2;
    }
    if (lead >= 0xE0U && lead <= 0xEFU) {
        return 3;
    }
    if (lead >= 0xF0U && lead <= 0xF4U) {
        return 4;
    }
    return 0;
}

// The allowed range of the byte after a lead byte excludes overlong forms, surrogates and
// code points above U+10FFFF.
bool secondByteFits(std::uint8_t lead, std::uint8_t second) {
    // Leads not listed here accept any continuation byte. For example, E0 followed by 80 is
    // overlong, ED followed by A0 would be a surrogate, and F4 followed by 90 exceeds U+10FFFF.
    switch (lead) {
    case 0xE0U:
        return second >= 0xA0U && second <= 0xBFU;
    case 0xEDU:
        return second >= 0x80U && second <= 0x9FU;
    case 0xF0U:
        return second >= 0x90U && second <= 0xBFU;
    case 0xF4U:
        return second >= 0x80U && second <= 0x8FU;
    default:
        return isContinuation(second);
    }
}

// The length of the well-formed sequence at index, or the error found there.
struct Step {
    std::size_t length = 0;
    std::optional<Utf8Error> error;
};

// The error length counts the bytes that looked valid so far. For E2 82 41, the check fails at
// offset 2, so the error is two bytes long at index. Running out of input inside a sequence gives
// no length at all.
Step stepAt(std::string_view bytes, std::size_t index) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byteAt(index);
    const std::size_t width = sequenceWidth(lead);
    if (width == 0) {
        return {0, Utf8Error{index, 1}};
    }
    for (std::size_t offset = 1; offset < width; ++offset) {
        if (index + offset >= bytes.size()) {
            return {0, Utf8Error{index, std::nullopt}};
        }
        const std::uint8_t next = byteAt(index + offset);
        const bool fits = offset == 1 ? secondByteFits(lead, next) : isContinuation(next);
        if (!fits) {
            return {0, Utf8Error{index, offset}};
        }
    }
    return {width, std::nullopt};
}

} // namespace

std::optional<Utf8Error> findUtf8Error(std::string_view bytes) {
    std::size_t index = 0;
    while (index < bytes.size()) {
        const Step step = stepAt(bytes, index);
        if (step.error) {
            return step.error;
        }
        index += step.length;
    }
    return std::nullopt;
}

std::string utf8ErrorText(const Utf8Error& error) {
    if (error.errorLength) {
        return "invalid utf-8 sequence of " + std::to_string(*error.errorLength) +
               " bytes from index " + std::to_string(error.validUpTo);
    }
    return "incomplete utf-8 byte sequence from index " + std::to_string(error.validUpTo);
}

std::string lossyUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t index = 0;
    while (index < bytes.size()) {
        const Step step = stepAt(bytes, index);
        if (step.error) {
            text += "\xEF\xBF\xBD";
            // An incomplete tail has no error length, so the rest of the input becomes one
            // replacement character. For example, "a" followed by E2 82 at the end becomes "a"
            // plus one replacement. With E2 82 then "A", the two bytes are replaced and "A" is
            // kept.
            index += step.error->errorLength.value_or(bytes.size() - index);
        } else {
            text.append(bytes.substr(index, step.length));
            index += step.length;
        }
    }
    return text;
}

std::string pathText(const std::filesystem::path& path) {
    return lossyUtf8(path.string());
}

} // namespace orvane::platform
