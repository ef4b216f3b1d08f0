#pragma once

#include <optional>
#include <string>

namespace orvane::platform {

// COMPUTERNAME when set and valid UTF-8 (untrimmed), else the host name, else "this computer".
std::string chooseDeviceName(const std::optional<std::string>& computerName,
                             const std::optional<std::string>& hostName);

std::string deviceName();

} // namespace orvane::platform
