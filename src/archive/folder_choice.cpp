/*
 * Manages the archive folder choice: it validates and persists a new folder, clears it, restores
 * it at start-up, and hands it to callers that need one. Each change is written to the settings
 * file before ArchiveState, so a settings failure leaves the in-memory choice unchanged.
 */
#include "folder_choice.h"

#include "absolute_path.h"
#include "bridge/command_error.h"
#include "platform/file_ops.h"
#include "platform/os_error.h"
#include "platform/utf8.h"
#include "settings_file.h"

#include <array>

namespace orvane::archive {
namespace {

using bridge::CommandError;

void proveWritable(const std::filesystem::path& folder) {
    // A small file is written and flushed to show the folder accepts writes; its removal
    // afterwards ignores errors.
    const std::filesystem::path probe = folder / ".orvaneteam-write-test";
    constexpr std::array<std::uint8_t, 2> ok = {'o', 'k'};
    try {
        platform::writeFileDurably(probe, ok);
    } catch (const platform::OsError& error) {
        throw CommandError(std::string("cannot write to that folder: ") + error.what());
    }
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
}

} // namespace

std::string setFolder(ArchiveState& state, const std::filesystem::path& folder) {
    const std::string text = platform::pathText(folder);
    // The pathText output is checked, so a relative choice such as "recordings" is refused before
    // anything is created.
    if (!isAbsoluteFolderPath(text)) {
        throw CommandError("choose a full folder path");
    }
    // The system would silently cut the path at a NUL byte and use another folder.
    std::error_code error = text.find('\0') == std::string::npos
                                ? std::error_code()
                                : std::make_error_code(std::errc::invalid_argument);
    if (!error) {
        // Missing folders, including parents, are created; an existing folder is not an error.
        std::filesystem::create_directories(folder, error);
    }
    if (error) {
        throw CommandError("cannot use that folder: " + platform::osErrorText(error));
    }
    proveWritable(folder);
    saveSettings(StoredSettings{text});
    state.setFolder(folder);
    return text;
}

std::optional<std::string> folderText(const ArchiveState& state) {
    const auto folder = state.folder();
    if (!folder) {
        return std::nullopt;
    }
    return platform::pathText(*folder);
}

void clearFolder(ArchiveState& state) {
    saveSettings(StoredSettings{});
    state.clearFolder();
}

std::filesystem::path requiredFolder(const ArchiveState& state) {
    auto folder = state.folder();
    if (!folder) {
        throw CommandError("no archive folder chosen");
    }
    return std::move(*folder);
}

void loadFolderAtStartUp(ArchiveState& state) {
    const auto settings = loadSettings();
    if (!settings || !settings->folder) {
        return;
    }
    const std::filesystem::path folder(*settings->folder);
    std::error_code error;
    // Only existence as a directory is checked here, not writability; the error_code form keeps a
    // failure from throwing.
    if (std::filesystem::is_directory(folder, error)) {
        state.setFolder(folder);
    }
}

} // namespace orvane::archive
