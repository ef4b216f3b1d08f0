#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace orvane::platform {

// A failure of an operating-system call; the message is the system's own text.
struct OsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system's text for an error, as a lower-case phrase without a final full stop.
std::string osErrorText(const std::error_code& error);
std::string osErrorText(int errnoValue);

[[noreturn]] void throwOsError(const std::error_code& error);
[[noreturn]] void throwLastOsError();

} // namespace orvane::platform
