// The choosers the settings and the source dialog open: a folder (the shell's folder chooser) and an
// existing recording file. Both are replaceable, so that tests answer them without a person.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace viewer {

// The chosen path, or none when the person cancelled. start is the folder selected at the start. A
// folder whose name holds a line break is refused with a message, as if cancelled.
std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title, const std::string& start);
// An existing file matching filter ("Files (*.avi)").
std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& filter, const std::string& start);
// The same with a title ("BIN files (*.bin);;All files (*)": several filters apart by ";;").
std::optional<std::string> ChooseOpenFile(QWidget* owner, const std::string& title, const std::string& filter,
                                          const std::string& start);

// A file to write, proposed as start (a name, or a path); the caller asks about a file that exists.
std::optional<std::string> ChooseSaveFile(QWidget* owner, const std::string& filter, const std::string& start);

struct ChooserRequest {
  bool folder;  // false: a file
  std::string title;
  std::string start;
  bool save = false;  // a file to write
  std::string filter;  // a file's, when the caller gave a title too
};
using Chooser = std::function<std::optional<std::string>(const ChooserRequest& request)>;
// Replaces both choosers; an empty one puts back the real dialogs.
void SetChooser(Chooser chooser);

}  // namespace viewer
