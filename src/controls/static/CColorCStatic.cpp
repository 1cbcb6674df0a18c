#include "controls/static/CColorCStatic.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <atomic>

#include "controls/message/WindowMessages.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

std::atomic<bool> g_processFullScreen{false};
// The play thread's request to show the newest picture.
constexpr uint32_t WM_VIDEO_PRESENT = platform::WM_USER + 4;

// string-table ids of the menu texts
constexpr uint32_t kOpenText = 106, kPauseText = 107, kPlayText = 108, kStopText = 109, kSnapshotText = 110;
constexpr uint32_t kFastText = 112, kRewindText = 113, kSettingText = 114, kMapText = 202, kGraphText = 203;
constexpr uint32_t kAspectText = 152, kStretchText = 153, kChannelText = 154;
// entries of pop-up 0 from this position on are left out inside the window (map, graph, channel)
constexpr int kWindowMenuKept = 7;
constexpr int kFullMenuChannelPosition = 4;
// A full-screen view is a window of the screen's size whose frame takes this much of each edge; the
// video engine knows a full-screen view by its client area being the screen less both frames.
constexpr int kFullScreenFrame = 2;

QString Text(uint32_t id) { return QString::fromStdString(GetLangString(id)); }

}  // namespace

CColorCStatic::CColorCStatic(QWidget* parent)
    : QWidget(parent),
      fill_(Qt::black),
      target_(std::make_unique<QtMessageTarget>(this, [this](const platform::Message& m) {
        if (m.id == WM_VIDEO_PRESENT) update();
      })) {
  BuildMenu();
  KeepGeometry();
}

CColorCStatic::~CColorCStatic() { target_.reset(); }

bool CColorCStatic::ProcessFullScreen() { return g_processFullScreen; }

void CColorCStatic::SetBorderColor(platform::COLORREF c) {
  fill_ = QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
  update();
}

QAction* CColorCStatic::Add(QMenu* menu, int id) {
  QAction* a = menu->addAction(QString());
  a->setData(id);
  actions_[id] = a;
  return a;
}

void CColorCStatic::BuildMenu() {
  for (int id : {ID_MENU_PAUSE, ID_MENU_STOP, ID_MENU_OPEN, ID_MENU_SNAPSHOT, ID_MENU_FASTPLAY, ID_MENU_SLOWPLAY,
                 ID_MENU_TOOLBOX, ID_MENU_MAP, ID_MENU_GSENSOR})
    Add(&window_, id);
  windowChannels_ = window_.addMenu(QString());
  for (int id : {ID_MENU_CH1, ID_MENU_CH2, ID_MENU_CH1CH2}) Add(windowChannels_, id);
  for (int id : {ID_FULL_PAUSE, ID_FULL_FASTPLAY, ID_FULL_SLOWPLAY, ID_FULL_RATIO}) Add(&full_, id);
  fullChannels_ = full_.addMenu(QString());
  for (int id : {ID_FULL_CH1, ID_FULL_CH2, ID_FULL_CH1CH2}) Add(fullChannels_, id);
}

void CColorCStatic::SetEnabledIf(int id, int enable) {
  auto it = actions_.find(id);
  if (it != actions_.end() && enable >= 0) it->second->setEnabled(enable == 1);
}

QMenu* CColorCStatic::PrepareContextMenu() {
  bool paused = owner_ && owner_->IsPaused();
  QString channel = Text(kChannelText);
  auto label = [&](int id, const QString& text) {
    if (auto it = actions_.find(id); it != actions_.end()) it->second->setText(text);
  };
  for (int id : {ID_MENU_PAUSE, ID_FULL_PAUSE}) label(id, Text(paused ? kPlayText : kPauseText));
  label(ID_MENU_STOP, Text(kStopText));
  label(ID_MENU_OPEN, Text(kOpenText));
  label(ID_MENU_SNAPSHOT, Text(kSnapshotText));
  for (int id : {ID_MENU_FASTPLAY, ID_FULL_FASTPLAY}) label(id, Text(kFastText));
  for (int id : {ID_MENU_SLOWPLAY, ID_FULL_SLOWPLAY}) label(id, Text(kRewindText));
  label(ID_MENU_TOOLBOX, Text(kSettingText));
  label(ID_MENU_MAP, Text(kMapText));
  label(ID_MENU_GSENSOR, Text(kGraphText));
  label(ID_FULL_RATIO, Text(owner_ && owner_->AspectFlag() ? kAspectText : kStretchText));
  for (auto [one, two, both] : {std::tuple{ID_MENU_CH1, ID_MENU_CH2, ID_MENU_CH1CH2},
                                std::tuple{ID_FULL_CH1, ID_FULL_CH2, ID_FULL_CH1CH2}}) {
    label(one, channel + " 1");
    label(two, channel + " 2");
    label(both, channel + " 1+2");
  }
  if (windowChannels_) windowChannels_->setTitle(channel);
  if (fullChannels_) fullChannels_->setTitle(channel);

  auto dropFrom = [this](QMenu& menu, int position, int count) {
    QList<QAction*> entries = menu.actions();
    for (int i = position; i < position + count && i < entries.size(); ++i) {
      for (auto it = actions_.begin(); it != actions_.end();)
        it = it->second == entries[i] ? actions_.erase(it) : std::next(it);
      menu.removeAction(entries[i]);
    }
  };
  if (ProcessFullScreen()) {
    if (fullChannels_ && full_.actions().size() > kFullMenuChannelPosition) {
      for (int id : {ID_FULL_CH1, ID_FULL_CH2, ID_FULL_CH1CH2}) actions_.erase(id);
      dropFrom(full_, kFullMenuChannelPosition, 1);
      fullChannels_ = nullptr;
    }
    return &full_;
  }
  if (window_.actions().size() > kWindowMenuKept) {
    for (int id : {ID_MENU_CH1, ID_MENU_CH2, ID_MENU_CH1CH2}) actions_.erase(id);
    dropFrom(window_, kWindowMenuKept, int(window_.actions().size()) - kWindowMenuKept);
    windowChannels_ = nullptr;
  }
  // enabled (1) or greyed (0) by the main window's UI state; the menu keeps them from click to click
  struct Row {
    int state, open, playback, slow, toolbox, channels;
  };
  static constexpr Row kRows[] = {{0, 1, 0, 0, 0, -1}, {2, -1, 0, 0, -1, -1}, {3, 1, 1, 1, 1, -1},
                                  {10, 1, 1, 1, 1, -1}, {8, -1, -1, -1, -1, 0}, {9, -1, -1, -1, -1, 1}};
  int state = owner_ ? owner_->UiState() : 0;
  for (const Row& r : kRows) {
    if (r.state != state) continue;
    SetEnabledIf(ID_MENU_OPEN, r.open);
    for (int id : {ID_MENU_PAUSE, ID_MENU_STOP, ID_MENU_SNAPSHOT, ID_MENU_FASTPLAY}) SetEnabledIf(id, r.playback);
    SetEnabledIf(ID_MENU_SLOWPLAY, r.slow);
    SetEnabledIf(ID_MENU_TOOLBOX, r.toolbox);
    for (int id : {ID_MENU_CH1, ID_MENU_CH2, ID_MENU_CH1CH2}) SetEnabledIf(id, r.channels);
  }
  return &window_;
}

void CColorCStatic::paintEvent(QPaintEvent*) {
  // A paint that the play thread asked for shows its newest picture; any other paint (the window
  // shown, uncovered, resized) fills the view and asks the engine to draw its last frames again, which
  // then comes back as such a request: painting never asks the engine twice for one picture.
  bool presentation = presentationPending_.exchange(false);
  QPainter p(this);
  if (!presentation) {
    p.setPen(Qt::black);
    p.setBrush(fill_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (owner_) owner_->RepaintVideo();
  }
  if (const platform::PixelBuffer* picture = front_.Acquire()) {
    QImage::Format format =
        picture->Format() == platform::PixelFormat::RGB32 ? QImage::Format_RGB32 : QImage::Format_RGB16;
    p.drawImage(ClientOrigin(), QImage(picture->Data(), picture->Width(), picture->Height(), picture->Pitch(), format));
    // A picture presented for the view's former size (the view entered full screen while a paused
    // recording's seek was still on its way) is asked for again at this size, once for each size,
    // since a paused player presents nothing more by itself.
    const QSize client = size() - 2 * QSize(ClientOrigin().x(), ClientOrigin().y());
    if (presentation && QSize(picture->Width(), picture->Height()) != client && client != sizeAskedAgain_) {
      sizeAskedAgain_ = client;
      if (owner_) owner_->RepaintVideo();
    }
  }
}

QPoint CColorCStatic::ClientOrigin() const {
  return isWindow() ? QPoint(kFullScreenFrame, kFullScreenFrame) : QPoint(0, 0);
}

void CColorCStatic::RequestRepaint() {
  if (!presentationPending_.exchange(true)) platform::PostMessage(target_.get(), WM_VIDEO_PRESENT, 0, 0);
}

void CColorCStatic::KeepGeometry() {
  const QPoint inset = ClientOrigin();
  QPoint origin = mapToGlobal(inset);
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  std::lock_guard<std::mutex> guard(geometryLock_);
  clientOnScreen_ = {origin.x(), origin.y(), origin.x() + width() - 2 * inset.x(), origin.y() + height() - 2 * inset.y()};
  if (s) screenSize_ = {s->size().width(), s->size().height()};
}

platform::RECT CColorCStatic::ClientRectOnScreen() const {
  std::lock_guard<std::mutex> guard(geometryLock_);
  return clientOnScreen_;
}

platform::SIZE CColorCStatic::ScreenSize() const {
  std::lock_guard<std::mutex> guard(geometryLock_);
  return screenSize_;
}

void CColorCStatic::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  KeepGeometry();
  if (owner_) owner_->ReplaceOnScreenText();
}

void CColorCStatic::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  KeepGeometry();
}

void CColorCStatic::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (window() != this) window()->installEventFilter(this);
  KeepGeometry();
}

bool CColorCStatic::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) KeepGeometry();
  return QWidget::eventFilter(watched, event);
}

void CColorCStatic::EnterFullScreen() {
  if (!owner_ || owner_->IsFullScreen() || owner_->CurrentRecordingNumber() < 1) return;
  // the place in the parent's coordinates, so that leaving puts the view back where it was
  savedRect_ = geometry();
  QScreen* screen = owner_->MainWindow() ? owner_->MainWindow()->screen() : QGuiApplication::primaryScreen();
  // A top-level window of its own, but still owned by the main window: the main window runs modal
  // (its exec()), and Qt blocks the mouse in every window that is not the modal one's own, so a view
  // without a parent would never see the double click that brings it back.
  setParent(owner_->MainWindow(), Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (screen) setGeometry(screen->geometry());
  show();
  KeepGeometry();
  owner_->SetFullScreen(true);
  g_processFullScreen = true;
  owner_->ReplaceOnScreenText();
}

void CColorCStatic::ExitFullScreen() {
  if (!owner_ || !owner_->IsFullScreen()) return;
  setParent(owner_->MainWindow(), Qt::Widget);
  setGeometry(savedRect_);
  show();
  KeepGeometry();
  update();
  owner_->SetFullScreen(false);
  g_processFullScreen = false;
  owner_->ReplaceOnScreenText();
}

void CColorCStatic::LeaveLayoutFullScreen() {
  owner_->SetFullScreen(false);
  g_processFullScreen = false;
  owner_->ReturnToViewMode();
}

void CColorCStatic::OnLButtonDblClk() {
  if (!owner_) return;
  if (!isWindow()) {
    if (!ProcessFullScreen())
      EnterFullScreen();
    else
      LeaveLayoutFullScreen();
  } else {
    ExitFullScreen();
  }
}

void CColorCStatic::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonDblClk();
}

void CColorCStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return QWidget::mousePressEvent(event);
  QMenu* menu = PrepareContextMenu();
  QAction* chosen = menu->exec(event->globalPosition().toPoint());
  if (chosen && owner_)
    platform::PostMessage(TargetOf(owner_->MainWindow()), WM_COMMAND, MAKEWPARAM(uint16_t(chosen->data().toInt()), 0), 0);
}

}  // namespace controls
