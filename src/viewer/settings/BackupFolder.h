// The folder that saved recordings and exports go to ([FolderPath] Path of the settings file): the
// chooser that stores a new one, and the check that reads it into the main window's settings.
#pragma once

#include <optional>
#include <string>

#include "viewer/settings/SettingsFile.h"

class QWidget;

namespace viewer {

// Opens the folder chooser on the stored folder. On a choice the folder is stored (with a trailing
// separator), the settings file made hidden and the folder read again (Get_FolderPath); the stored
// folder is returned, which is empty when the person confirmed an empty path. None: cancelled.
std::optional<std::string> SelectBackupFolder(QWidget* owner, MainSettings& settings);

// Reads the stored folder into settings.folder. A folder that does not exist makes the person choose
// one (once: the chooser's own read-back never asks again); false, with a message, when there is still
// no usable folder or the settings file cannot be written.
bool Get_FolderPath(MainSettings& settings);

}  // namespace viewer
