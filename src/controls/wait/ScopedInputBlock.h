// Keeps a window from taking user input for the block's lifetime while its events still run: clicks,
// keys, wheel turns, drops and the window system's close request for the window, its controls and the
// windows it owns are swallowed; timers, paints and posted messages go on. A window that runs a job
// under a wait dialog's nested loop uses it so that nothing the user queued meanwhile changes what the
// job reads. Modal dialogs the window owns stay answerable (a worker's question may be one).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace controls {

class ScopedInputBlock : public QObject {
 public:
  explicit ScopedInputBlock(QWidget* window);
  ~ScopedInputBlock() override;
  ScopedInputBlock(const ScopedInputBlock&) = delete;
  ScopedInputBlock& operator=(const ScopedInputBlock&) = delete;

  static bool IsUserInput(const QEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Blocks(const QObject* receiver) const;

  QPointer<QWidget> window_;
};

}  // namespace controls
