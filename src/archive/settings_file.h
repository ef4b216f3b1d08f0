#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::archive {

// What archive.json remembers between runs.
struct StoredSettings {
    std::optional<std::string> folder;
};

// Two-space indented JSON without a trailing newline.
std::string serializeSettings(const StoredSettings& settings);

// Absent when the text is not a settings object; members other than folder are ignored.
std::optional<StoredSettings> parseSettings(std::string_view text);

// <user config folder>/com.orvanepro.ridaredizezuv/archive.json; creates the folder each
// time. Throws OsError.
std::filesystem::path settingsFilePath();

// Throws OsError with the system's text.
void saveSettings(const StoredSettings& settings);

// Absent on any failure; loading never reports anything.
std::optional<StoredSettings> loadSettings();

} // namespace orvane::archive
