#pragma once

#include "archive/archive_state.h"
#include "command_table.h"

namespace orvane::bridge {

// Registers every native command except archive_choose_folder, which needs the window's folder
// dialog.
void addServiceCommands(CommandTable& table, archive::ArchiveState& state);

} // namespace orvane::bridge
