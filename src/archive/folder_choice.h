#pragma once

#include "archive_state.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::archive {

// Accepts an absolute folder after creating it if missing and proving it writable, remembers it
// in the settings file, then in the state. Answers the folder as text; throws CommandError
// with the text for the page.
std::string setFolder(ArchiveState& state, const std::filesystem::path& folder);

// The chosen folder as text, if any.
std::optional<std::string> folderText(const ArchiveState& state);

// Forgets the folder in the settings file, then in the state; the folder's files stay.
void clearFolder(ArchiveState& state);

// Throws CommandError "no archive folder chosen" when none is set.
std::filesystem::path requiredFolder(const ArchiveState& state);

// Restores the remembered folder if it still names a directory; silent on every failure.
void loadFolderAtStartUp(ArchiveState& state);

} // namespace orvane::archive
