// The video area of the main window: a fill colour behind the video, the engine's pictures over it,
// full screen on a double click, and the player menu on a right click. It is the engine's video view
// (its primary surface): the play thread publishes pictures into its front buffer and asks for a
// repaint, which never waits for the UI thread. It reads and sets a few of the main window's values
// through its owner.
#pragma once

#include <QColor>
#include <atomic>
#include <mutex>
#include <QMenu>
#include <QRect>
#include <QWidget>
#include <map>
#include <memory>

#include "controls/message/QtMessageTarget.h"
#include "platform/Color.h"
#include "platform/ddraw/VideoView.h"

namespace controls {

// What the video area needs of the main window.
class VideoViewOwner {
 public:
  virtual ~VideoViewOwner() = default;
  virtual QWidget* MainWindow() = 0;           // the parent to return to; its handle gets the menu's commands
  virtual bool IsFullScreen() const = 0;       // the main window's full-screen flag
  virtual void SetFullScreen(bool on) = 0;
  virtual int CurrentRecordingNumber() const = 0;  // counted from 1; 0 when none
  virtual bool IsPaused() const = 0;
  virtual bool AspectFlag() const = 0;          // the ratio flag
  virtual int UiState() const = 0;
  virtual void ReplaceOnScreenText() = 0;       // the on-screen text follows the view's size
  virtual void ReturnToViewMode() = 0;          // the main window's own full-screen layout ends
  virtual void RepaintVideo() = 0;              // the engine draws its last frames again (PZ_RepaintVideo)
};

// The player menu's commands.
enum VideoMenuCommand : int {
  ID_MENU_PAUSE = 32860, ID_MENU_STOP = 32861, ID_MENU_OPEN = 32862, ID_MENU_SNAPSHOT = 32863,
  ID_MENU_FASTPLAY = 32864, ID_MENU_SLOWPLAY = 32865, ID_MENU_TOOLBOX = 32866, ID_MENU_MAP = 32815,
  ID_MENU_GSENSOR = 32867, ID_MENU_CH1 = 32870, ID_MENU_CH2 = 32871, ID_MENU_CH1CH2 = 32872,
  ID_FULL_PAUSE = 32819, ID_FULL_FASTPLAY = 32838, ID_FULL_SLOWPLAY = 32839, ID_FULL_RATIO = 32822,
  ID_FULL_CH1 = 32834, ID_FULL_CH2 = 32835, ID_FULL_CH1CH2 = 32836,
};

class CColorCStatic : public QWidget, public platform::VideoView {
  Q_OBJECT

 public:
  explicit CColorCStatic(QWidget* parent = nullptr);
  ~CColorCStatic() override;

  void SetOwner(VideoViewOwner* owner) { owner_ = owner; }
  void SetBorderColor(platform::COLORREF colour);

  void EnterFullScreen();
  void ExitFullScreen();
  // The double click's action (the main window also runs it for Esc).
  void OnLButtonDblClk();

  // The process-wide full-screen flag, set and cleared with the main window's.
  static bool ProcessFullScreen();

  // Relabels the menu in the UI language and sets its entries for the state of the main window, as a
  // right click does before showing it; returns the pop-up to show.
  QMenu* PrepareContextMenu();

  // Takes the view's geometry for the play thread now: a view that is not shown yet gets no move or
  // resize events, and the window that lays it out calls this after moving it.
  void KeepGeometry();

  // The video view, from any thread.
  platform::RECT ClientRectOnScreen() const override;
  platform::SIZE ScreenSize() const override;
  platform::PixelFormat Format() const override { return platform::PixelFormat::RGB32; }
  platform::FrontBuffer& Front() override { return front_; }
  void RequestRepaint() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The top-level window moving moves the view on the screen too.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  QAction* Add(QMenu* menu, int id);
  void SetEnabledIf(int id, int enable);  // 1 enabled, 0 greyed, -1 unchanged
  void LeaveLayoutFullScreen();
  // Where the client area (the picture's place) begins in the widget: inside the frame in full screen.
  QPoint ClientOrigin() const;

  QColor fill_;
  VideoViewOwner* owner_ = nullptr;
  QRect savedRect_;  // where the view was in its parent before full screen
  QMenu window_;     // pop-up 0: the view inside the main window
  QMenu full_;       // pop-up 1: the view in full screen
  QMenu* windowChannels_ = nullptr;
  QMenu* fullChannels_ = nullptr;
  std::map<int, QAction*> actions_;
  platform::FrontBuffer front_;
  mutable std::mutex geometryLock_;
  platform::RECT clientOnScreen_;
  platform::SIZE screenSize_;
  std::atomic<bool> presentationPending_{false};
  QSize sizeAskedAgain_;  // the client size a picture of another size was last asked again for
  std::unique_ptr<QtMessageTarget> target_;
};

}  // namespace controls
