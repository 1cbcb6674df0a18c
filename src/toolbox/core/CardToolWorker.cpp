/*
 * Runs one card operation at a time on a thread and reports its end by a posted message. Start
 * stores the job and launches Run, which picks the operation by tool; the operation's return value
 * becomes the message's lParam. The job stays in the worker while the thread runs, because the
 * card writer's progress callback gets a pointer to it, and the destructor joins for the same
 * reason.
 */
#include "toolbox/core/CardToolWorker.h"

#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "toolbox/core/CardRootFile.h"

namespace toolbox {

CardToolWorker::~CardToolWorker() { Join(); }

bool CardToolWorker::Start(CardToolJob job) {
  // A thread that has finished is still joinable, so Join must be called before the next Start
  // even after the done message has arrived.
  if (thread_.joinable() || job.tool == CardTool::None) return false;
  job_ = std::move(job);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void CardToolWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

void CardToolWorker::OnFormatProgress(void* context, int value) {
  const auto* job = static_cast<const CardToolJob*>(context);
  if (job) platform::PostMessage(job->toolBox, WM_TOOLBOX_PROGRESS, 0, value);
}

void CardToolWorker::Run() {
  switch (job_.tool) {
    case CardTool::Format:
      // The operation runs while the arguments are evaluated, so the message is posted only after
      // it has ended and formatDone has been set.
      platform::PostMessage(job_.toolBox, WM_TOOLBOX_FORMAT_DONE, Id(), FormatCardThread(job_));
      break;
    case CardTool::RemoveFormat:
      platform::PostMessage(job_.toolBox, WM_TOOLBOX_FORMAT_DONE, Id(), RemoveFormatThread(job_));
      break;
    case CardTool::SpeedTest:
      platform::PostMessage(job_.toolBox, WM_TOOLBOX_SPEEDTEST_DONE, Id(), SpeedTestThread(job_));
      break;
    case CardTool::None: break;
  }
}

intptr_t CardToolWorker::FormatCardThread(CardToolJob& job) {
  intptr_t outcome = kCardToolFailed;
  // the template first: without it the card is not touched
  const std::optional<std::vector<uint8_t>> pcArea = job.loadTemplate ? job.loadTemplate() : std::nullopt;
  if (pcArea && !pcArea->empty() && !job.drive.empty()) {
    // the card's own settings file, kept across the format when it has one
    std::vector<uint8_t> kept;
    // A failed read can leave part of the file in kept; clearing it keeps a fragment from being
    // written back.
    if (ReadCardRootFile(job.drive[0], kCardSettingsFileName, kept) != CardFileStatus::Ok) kept.clear();
    // Starts as -1, the value of kCardToolFailed, for a failure that sets no code of its own.
    int error = -1;
    if (PZ_FormatCard(job.controller, job.drive, pcArea->data(), static_cast<uint32_t>(pcArea->size()),
                      &CardToolWorker::OnFormatProgress, &job, &error)) {
      outcome = kCardToolDone;
      if (!kept.empty() && WriteCardRootFile(job.drive[0], kCardSettingsFileName, kept) != CardFileStatus::Ok) {
        KRB_TRACE("CFormatDlg - %s not written back after the format\n", kCardSettingsFileName);
        // The format itself succeeded, so this outcome is kept apart from the failures.
        outcome = kFormatDoneSettingsFileLost;
      }
    } else {
      outcome = error;
    }
  }
  // the card is in an unknown state after any attempt: the program ends
  if (job.formatDone) *job.formatDone = 1;
  return outcome;
}

intptr_t CardToolWorker::RemoveFormatThread(CardToolJob& job) {
  const bool ok = PZ_FormatFAT32(job.controller, job.drive, &CardToolWorker::OnFormatProgress,
                                 &job);
  if (job.formatDone) *job.formatDone = 1;
  return ok ? kCardToolDone : kCardToolFailed;
}

intptr_t CardToolWorker::SpeedTestThread(CardToolJob& job) {
  return PZ_SpeedTest(job.controller, job.drive, &CardToolWorker::OnFormatProgress, &job);
}

}  // namespace toolbox
