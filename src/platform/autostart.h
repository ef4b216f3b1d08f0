#pragma once

#include <filesystem>
#include <string>

namespace orvane::platform {

// Start at sign-in for the product, launching the given executable with --minimized.
// Failures throw OsError with the system's text.
class Autostart {
public:
    explicit Autostart(std::filesystem::path executable);

    bool enabled() const;
    void setEnabled(bool enabled) const;

private:
    std::filesystem::path executable_;
};

// The start-at-sign-in entry's text for an executable (an XDG desktop entry).
std::string autostartEntry(const std::filesystem::path& executable);

// The value of the entry's Exec key for an executable, quoted and escaped as desktop entries
// require.
std::string autostartExec(const std::filesystem::path& executable);

} // namespace orvane::platform
