/*
 * Reads environment variables, the host name, the executable's path and the per-user config folder
 * on Linux. The config folder falls back from XDG_CONFIG_HOME to HOME and then to the password
 * database.
 */
#include "platform/system_info.h"

#include "platform/os_error.h"

#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace orvane::platform {
namespace {

std::optional<std::string> passwordDatabaseHome() {
    // sysconf returns -1 when it suggests no size, in which case a 16384-byte buffer is used. Any
    // lookup failure, including a buffer that is too small, gives nullopt instead of an error.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

} // namespace

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<std::string> hostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer keeps the last zero from the initializer, so the
    // string stays terminated even if the name was truncated.
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') {
        return std::nullopt;
    }
    return std::string(buffer);
}

std::filesystem::path executablePath() {
    std::error_code error;
    // /proc/self/exe is a symbolic link to the running executable, so reading it yields that path.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throwOsError(error);
    }
    return path;
}

std::filesystem::path userConfigFolder() {
    // Relative values are invalid by the XDG base directory rules and are ignored.
    if (auto configHome = environmentVariable("XDG_CONFIG_HOME");
        configHome && !configHome->empty() && configHome->front() == '/') {
        return *configHome;
    }
    auto home = environmentVariable("HOME");
    // An empty HOME is treated like an unset one, so the lookup falls through to the password
    // database.
    if (!home || home->empty()) {
        home = passwordDatabaseHome();
    }
    if (!home) {
        throw OsError("could not find this user's configuration folder");
    }
    return std::filesystem::path(*home) / ".config";
}

} // namespace orvane::platform
