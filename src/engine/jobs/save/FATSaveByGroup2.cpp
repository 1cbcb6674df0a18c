// The save job in the group-job frame: the context's player, stop request and messages as the save
// job's host, the controller's option word, and the message box through the UI thread.
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/CSourceBoxCtx.h"
#include "engine/jobs/GroupJobs.h"
#include "engine/jobs/save/SaveGroupWriter.h"
#include "engine/list/RecordingFilter.h"
#include "platform/ui/AskUiThread.h"
#include "storage/avi/AVIDec.h"
#include "storage/cardwriter/UiServices.h"

namespace {

class ContextSaveHost final : public SaveJobHost {
 public:
  explicit ContextSaveHost(CSourceBoxCtx& context) : context_(context) {}
  // the player's side-data codec is let go with the job, not kept open on the last recording
  ~ContextSaveHost() {
    if (open_) open_->Close();
  }
  ContextSaveHost(const ContextSaveHost&) = delete;
  ContextSaveHost& operator=(const ContextSaveHost&) = delete;

  std::optional<Recording> OpenRecording(uint64_t index) override {
    JobSource* source = context_.Source();
    if (!source || index > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
    PZCodecInstance* data = nullptr;
    open_ = source->OpenSideDataCodec(static_cast<int>(index), &data);
    if (!open_ || !data) return std::nullopt;
    return Recording{open_, data};
  }
  bool IsStopRequested() override { return context_.IsStopRequested(); }
  // The job's own handle on the card reads sector 0 no more: the card has gone.
  bool SourceLost() override {
    JobSource* source = context_.Source();
    if (!source || source->GetSourceType() != kSourceCard || !context_.IsDeviceOpen()) return false;
    uint8_t sector[platform::kSectorSize];
    return !context_.ReadAt(0, sector, sizeof sector);
  }
  void Post(uint32_t message) override { context_.Post(message); }
  uint32_t JobOption() override {
    PZCtrl* owner = context_.Owner();
    return owner ? owner->m_nJobOption.load() : 0;
  }
  // Only the UI thread may show a box; a job that is being stopped gives up waiting for it.
  void ShowMessage(const std::string& text) override {
    platform::AskUiThread(
        [text]() -> intptr_t {
          ShowInformationMessage(text);
          return 0;
        },
        [this] { return context_.IsStopRequested(); });
  }

 private:
  CSourceBoxCtx& context_;
  AVIDec* open_ = nullptr;
};

}  // namespace

bool FATSaveByGroup2(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count) {
  context.WaitForStart(kJobNotActiveTrace);
  std::vector<SaveRequest> groups;
  for (int32_t g = 0; requests && g < count; ++g) groups.push_back({RequestPath(requests[g]), requests[g].first, requests[g].count});
  ContextSaveHost host(context);
  return SaveGroups(host, groups);
}
