#include "toolbox/hosts/TestHost.h"

namespace sidetest {

TestHost::TestHost(MediaPlayCtrl* p)
    : player(p),
      target_(std::make_unique<controls::QtMessageTarget>(this, [this](const platform::Message& m) {
        messages.push_back(m);
      })) {
  resize(800, 600);
}

TestHost::~TestHost() { target_.reset(); }

void TestHost::OneGroup(int recordings, uint32_t frameCount) {
  rows.assign(size_t(recordings), toolbox::MapRow{1, frameCount});
  gridRows = recordings + 1;
}

std::vector<uint32_t> TestHost::MessageIds() const {
  std::vector<uint32_t> ids;
  for (const auto& m : messages) ids.push_back(m.id);
  return ids;
}

toolbox::UserDataEntry TestHost::UserDataEntryAt(int index) const {
  auto it = userData.find(index);
  if (it == userData.end()) return {};
  return {it->second.data(), it->second.size()};
}

}  // namespace sidetest
