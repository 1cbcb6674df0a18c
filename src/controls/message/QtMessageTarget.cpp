/*
 * Gives a QObject a message handle and runs its handler on the object's thread. Deliver calls
 * Handle directly for a message sent from that thread; otherwise it queues the message, and
 * event() later drains the queue. The handle's address is kept in a dynamic property of the owner,
 * where TargetOf and ParentTarget look it up. The owner must outlive its target, whose destructor
 * still uses that property.
 */
#include "controls/message/QtMessageTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>

namespace controls {
namespace {

const char* const kTargetProperty = "krb.messageTarget";
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QtMessageTarget::QtMessageTarget(QObject* owner, Handler handler)
    : owner_(owner), handler_(std::move(handler)) {
  // Posted events run on the receiver's thread, so the target must live on its owner's thread
  // wherever it was made.
  moveToThread(owner->thread());
  owner_->setProperty(kTargetProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

QtMessageTarget::~QtMessageTarget() {
  queue_.Close();
  // If a newer target has registered itself on the same owner, its entry is left alone.
  if (TargetOf(owner_) == this) owner_->setProperty(kTargetProperty, QVariant());
}

void QtMessageTarget::Deliver(platform::Message message) {
  if (message.IsSent() && QThread::currentThread() == thread()) {
    Handle(message);
    return;
  }
  if (queue_.Push(std::move(message))) QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

bool QtMessageTarget::event(QEvent* e) {
  if (e->type() != kDrainEvent) return QObject::event(e);
  // a handler may close the window and with it this target: the rest is then answered with 0
  QPointer<QtMessageTarget> alive(this);
  for (const auto& m : queue_.TakeAll()) {
    if (alive)
      Handle(m);
    else
      m.Reply(0);
  }
  return true;
}

void QtMessageTarget::Handle(const platform::Message& message) {
  if (handler_) handler_(message);
  message.Reply(0);  // ignored when the handler has answered
}

platform::HWND TargetOf(const QObject* owner) {
  if (!owner) return nullptr;
  QVariant v = owner->property(kTargetProperty);
  // The address was stored from a QtMessageTarget pointer, so it must be cast back to that type
  // before it converts to the handle type.
  return v.isValid() ? reinterpret_cast<QtMessageTarget*>(v.value<quintptr>()) : nullptr;
}

platform::HWND ParentTarget(const QWidget* widget) {
  for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* t = TargetOf(w)) return t;
  return nullptr;
}

}  // namespace controls
