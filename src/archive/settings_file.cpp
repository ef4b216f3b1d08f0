/*
 * Persists the archive folder choice as a small JSON object in a per-user configuration folder.
 * serializeSettings and parseSettings convert between StoredSettings and text. saveSettings writes
 * the serialized text through platform::writeFileDurably. loadSettings reads the whole file back
 * and parses it, turning any exception into an absent result.
 */
#include "settings_file.h"

#include "platform/file_ops.h"
#include "platform/os_error.h"
#include "platform/system_info.h"

#include <nlohmann/json.hpp>

namespace orvane::archive {

std::string serializeSettings(const StoredSettings& settings) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // An unset folder is written as an explicit null rather than left out; parseSettings reads a
    // null and a missing member alike as no folder.
    document["folder"] = settings.folder ? nlohmann::ordered_json(*settings.folder) : nullptr;
    // The replace handler substitutes invalid UTF-8 in the folder string instead of letting dump
    // throw.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<StoredSettings> parseSettings(std::string_view text) {
    // With exceptions disabled, malformed text parses to a discarded value, so bad input becomes
    // nullopt rather than a throw.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const auto folder = document.find("folder");
    if (folder == document.end() || folder->is_null()) {
        return StoredSettings{};
    }
    // A folder of any other JSON type, such as a number, makes the whole file unreadable rather
    // than being ignored.
    if (!folder->is_string()) {
        return std::nullopt;
    }
    return StoredSettings{folder->get<std::string>()};
}

std::filesystem::path settingsFilePath() {
    const std::filesystem::path folder =
        platform::userConfigFolder() / "com.orvanepro.ridaredizezuv";
    std::error_code error;
    // The error_code overload treats an existing folder as success, and creating it on every call
    // lets saveSettings write without checking first.
    std::filesystem::create_directories(folder, error);
    if (error) {
        platform::throwOsError(error);
    }
    return folder / "archive.json";
}

void saveSettings(const StoredSettings& settings) {
    const std::string text = serializeSettings(settings);
    platform::writeFileDurably(settingsFilePath(),
                               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<StoredSettings> loadSettings() {
    try {
        const std::vector<std::uint8_t> bytes = platform::readWholeFile(settingsFilePath());
        return parseSettings(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace orvane::archive
