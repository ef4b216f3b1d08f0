#pragma once

#include <string_view>

namespace orvane::archive {

// A path starting at the file-system root ("/...").
bool isPosixAbsolute(std::string_view path);

// A drive root ("C:\", "C:/"), a network share ("\\server\share"), or a device or verbatim
// path ("\\.\...", "\\?\..."). Drive-relative ("C:", "C:name"), root-relative ("\folder") and
// relative paths are not absolute.
bool isWindowsAbsolute(std::string_view path);

// The rule of the platform this program runs on.
bool isAbsoluteFolderPath(std::string_view path);

} // namespace orvane::archive
