// The Qt side of the message layer: the window handle (platform::HWND) of a widget (or of any object
// that lives on the UI thread). Messages delivered
// from any thread wait in our own queue; the first one of a burst posts one event to the widget's
// thread, which then hands every waiting message to the widget's handler, in order. A message sent
// from the widget's own thread is handled at once, as a window procedure is called directly, so that
// the UI thread never waits for itself.
#pragma once

#include <QObject>
#include <functional>

#include "platform/Message.h"
#include "platform/ui/MessageQueue.h"

class QWidget;

namespace controls {

class QtMessageTarget : public QObject, public platform::MessageTarget {
  Q_OBJECT

 public:
  using Handler = std::function<void(const platform::Message&)>;

  // The target of widget (found again with TargetOf); handler runs on the widget's thread. A sent
  // message that the handler does not answer is answered with 0 when the handler returns.
  QtMessageTarget(QObject* owner, Handler handler);
  ~QtMessageTarget() override;

  void Deliver(platform::Message message) override;
  // Messages waiting for the widget's thread.
  size_t Pending() const { return queue_.Size(); }

 protected:
  bool event(QEvent* e) override;

 private:
  void Handle(const platform::Message& message);

  QObject* owner_;
  Handler handler_;
  platform::MessageQueue queue_;
};

// The handle of widget's own target, or null when it has none.
platform::HWND TargetOf(const QObject* owner);
// The handle of the nearest ancestor of widget that has a target: where a control's reports go.
platform::HWND ParentTarget(const QWidget* widget);

}  // namespace controls
