#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform {

std::optional<std::string> environmentVariable(const char* name);

// The machine's network host name, if the system reports one.
std::optional<std::string> hostName();

// The running program's absolute path.
std::filesystem::path executablePath();

// The folder for per-user settings: $XDG_CONFIG_HOME, else ~/.config. Throws OsError when
// neither can be worked out.
std::filesystem::path userConfigFolder();

} // namespace orvane::platform
