/*
 * Builds OsError messages from system error codes. Each message is rewritten as a lower-case
 * phrase with no trailing full stops or spaces, so it can be embedded mid-sentence.
 */
#include "os_error.h"

#include <cctype>
#include <cerrno>

namespace orvane::platform {

std::string osErrorText(const std::error_code& error) {
    // For example, "No such file or directory." becomes "no such file or directory".
    std::string text = error.message();
    while (!text.empty() &&
           (text.back() == '.' || std::isspace(static_cast<unsigned char>(text.back())))) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    }
    return text;
}

std::string osErrorText(int errnoValue) {
    return osErrorText(std::error_code(errnoValue, std::generic_category()));
}

void throwOsError(const std::error_code& error) {
    throw OsError(osErrorText(error));
}

// This must be called directly after the failing call, before anything else can overwrite errno.
void throwLastOsError() {
    throwOsError(std::error_code(errno, std::generic_category()));
}

} // namespace orvane::platform
