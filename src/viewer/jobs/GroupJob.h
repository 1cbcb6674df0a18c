// The group jobs a person starts on the table's recordings. The backup dialog is made for one of them,
// and the main window remembers which one runs until it has finished or failed.
#pragma once

namespace viewer {

enum class GroupJob { Save, Delete, Unlock, Kml, Repair };

}  // namespace viewer
