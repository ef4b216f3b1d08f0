/*
 * Classifies folder path text as absolute by POSIX or Windows rules through string inspection
 * alone, with no file-system access; isAbsoluteFolderPath picks the rule of the build platform.
 */
#include "absolute_path.h"

namespace orvane::archive {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWindowsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isDriveRoot(std::string_view path) {
    return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' &&
           isWindowsSeparator(path[2]);
}

bool isDeviceOrVerbatim(std::string_view path) {
    return path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\");
}

bool isNetworkShare(std::string_view path) {
    if (!path.starts_with("\\\\")) {
        return false;
    }
    const std::string_view rest = path.substr(2);
    const std::size_t split = rest.find('\\');
    // A backslash right after the leading two (an empty server name) or no further backslash at
    // all (no share part) is not a share; for \\srv\data the share part is "data".
    if (split == 0 || split == std::string_view::npos) {
        return false;
    }
    const std::string_view share = rest.substr(split + 1);
    return !share.empty() && share.front() != '\\';
}

} // namespace

bool isPosixAbsolute(std::string_view path) {
    return path.starts_with('/');
}

bool isWindowsAbsolute(std::string_view path) {
    return isDriveRoot(path) || isDeviceOrVerbatim(path) || isNetworkShare(path);
}

bool isAbsoluteFolderPath(std::string_view path) {
#ifdef _WIN32
    return isWindowsAbsolute(path);
#else
    return isPosixAbsolute(path);
#endif
}

} // namespace orvane::archive
