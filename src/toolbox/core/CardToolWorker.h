// The tool box's long card operations, each on a worker thread of its own: formatting the card into
// the recorder's layout (the card's own Default_Folder.ini kept across the format), restoring an
// ordinary PC format, and timing the card. A worker touches no window: the card writer's progress and
// the worker's outcome reach the tool box as posted messages, and the speed test's figures box is
// asked of the UI thread by the card writer itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Message.h"

class PZCtrl;

namespace toolbox {

// Posted to the tool box; wParam is the worker, as an identifier only.
constexpr uint32_t WM_TOOLBOX_FORMAT_DONE = platform::WM_USER + 8000;     // lParam: the outcome
constexpr uint32_t WM_TOOLBOX_ENABLE = platform::WM_USER + 8001;          // nothing sends it
constexpr uint32_t WM_TOOLBOX_SPEEDTEST_DONE = platform::WM_USER + 8002;  // lParam: PZ_SpeedTest's result
constexpr uint32_t WM_TOOLBOX_PROGRESS = platform::WM_USER + 8003;        // lParam: percent for the bar

// Outcomes of the format and remove-format workers besides the card writer's error codes.
constexpr intptr_t kCardToolDone = 0;
constexpr intptr_t kCardToolFailed = -1;
// Formatted, but the card's Default_Folder.ini could not be written back to it.
constexpr intptr_t kFormatDoneSettingsFileLost = 1;

constexpr const char* kCardSettingsFileName = "Default_Folder.ini";

enum class CardTool { None, Format, RemoveFormat, SpeedTest };

struct CardToolJob {
  CardTool tool = CardTool::None;
  PZCtrl* controller = nullptr;
  std::string drive;                   // the card's root text; its first character is the letter
  platform::HWND toolBox = nullptr;    // progress and the done message go there
  // The PC-area template the format lays down; empty when it cannot be had.
  std::function<std::optional<std::vector<uint8_t>>()> loadTemplate;
  std::atomic<int>* formatDone = nullptr;  // set to 1 by the format and remove-format workers
};

class CardToolWorker {
 public:
  CardToolWorker() = default;
  ~CardToolWorker();
  CardToolWorker(const CardToolWorker&) = delete;
  CardToolWorker& operator=(const CardToolWorker&) = delete;

  // Starts the job's worker; false while an earlier one has not been joined.
  bool Start(CardToolJob job);
  // Waits for the worker to end; its done message is its last act.
  void Join();
  bool Started() const { return thread_.joinable(); }
  CardTool Tool() const { return job_.tool; }
  uintptr_t Id() const { return reinterpret_cast<uintptr_t>(this); }

  // The card writer's progress callback: the context is the job; the percentage goes to the tool box.
  static void OnFormatProgress(void* context, int value);

 private:
  static intptr_t FormatCardThread(CardToolJob& job);
  static intptr_t RemoveFormatThread(CardToolJob& job);
  static intptr_t SpeedTestThread(CardToolJob& job);
  void Run();

  CardToolJob job_;
  std::thread thread_;
};

}  // namespace toolbox
