#pragma once

#include <stdexcept>

namespace orvane::bridge {

// Thrown by command code; the message is the text the page receives.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace orvane::bridge
