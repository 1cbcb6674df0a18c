// What the source dialog commands of the main window when a card is chosen: the controllers of the
// former source let go, the card's controller made, the position shown again. What it reads and
// writes besides (the drive list, the password, the chosen folder or file) is the shared viewer state.
#pragma once

#include <QFont>
#include <string>

class PZCtrl;

namespace viewer {

class SourceDialogHost {
 public:
  virtual ~SourceDialogHost() = default;

  virtual const QFont& TextFont() const = 0;
  virtual PZCtrl* FirstController() const = 0;
  // The frame position shown again (the dialog's own paint may have covered it).
  virtual void ShowCurrentFramePos() = 0;
  // The job on the first controller stopped and the source's controllers counted from none again.
  virtual void ResetSourceControllers() = 0;
  // A controller for the card at address ("car2://N") in the next slot.
  virtual void AddCardController(const std::string& address) = 0;
};

}  // namespace viewer
