#include "engine/ctrl/PZCtrl.h"

PZCtrl::PZCtrl() = default;

PZCtrl::~PZCtrl() = default;

void PZCtrl::SetVideoWindows(platform::VideoView* first, platform::VideoView* second) {
  m_hVideoWnd = {first, second};
}

bool PZCtrl::PostMessage(uint32_t message, intptr_t lParam, std::unique_ptr<platform::MessagePayload> payload) {
  return platform::PostMessage(m_hNotifyWnd, message, reinterpret_cast<uintptr_t>(this), lParam, std::move(payload));
}

std::optional<intptr_t> PZCtrl::SendMessage(uint32_t message, intptr_t lParam, const std::function<bool()>& stop) {
  return platform::SendMessage(m_hNotifyWnd, message, reinterpret_cast<uintptr_t>(this), lParam, stop);
}
