#pragma once

#include "archive/archive_state.h"
#include "bridge/command_table.h"

class QWidget;

namespace orvane::app {

// archive_choose_folder: a non-modal folder dialog answered through its signals, so the event
// loop keeps running while the administrator chooses.
bridge::CommandSpec chooseFolderCommand(QWidget* owner, archive::ArchiveState& archive);

} // namespace orvane::app
