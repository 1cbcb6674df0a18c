// The update check: once, on a thread of its own, the version text published on the update server
// is read and compared with the program's version; when they differ the user is asked (on the UI
// thread, through the message layer) whether to open the update page. The owner joins the thread:
// at the program's end an open question is withdrawn and a transfer in progress abandoned.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "toolbox/net/InternetAccess.h"
#include "toolbox/net/NetSettings.h"

namespace toolbox {

class CInetConnectionAsync;

// The program version the published version text is compared with.
constexpr const char* kUpdateCheckVersion = "1.1.0";
constexpr int kVersionReadChunk = 1024;
constexpr size_t kUpdateQuestionMax = 2079;  // characters of the question kept
constexpr size_t kUpdateCaptionMax = 259;

// String ids of the question.
constexpr uint32_t IDS_UPDATE_AVAILABLE = 254;
constexpr uint32_t IDS_CURRENT_VERSION = 256;
constexpr uint32_t IDS_UPDATE_VERSION = 257;
constexpr uint32_t IDS_UPDATE_CAPTION = 434;

// The version text as read, without the line ending the server may add.
std::string RemoteVersionOf(const std::string& text);
// The remote version as the question shows it: the server's control characters (line breaks too) and
// bidirectional marks and overrides left out. The comparison with our version uses the text as read.
std::string ShownVersionText(const std::string& remote);
// The question shown for a remote version, in the UI language, and its caption.
std::string BuildUpdateQuestion(const std::string& remote, const std::string& updatePage);
std::string UpdateQuestionCaption();

// How the question reaches the user: shows it (Yes / No) and, on Yes, opens the page; the stop test
// withdraws it. The windows give one that asks on the UI thread; tests give their own.
using UpdateOffer = std::function<void(const std::string& text, const std::string& caption,
                                       const std::string& updatePage, const NetStop& stop)>;

// The check itself: reads the version text, and offers the update when it differs. Returns whether
// the question was offered.
bool CheckUpdate(const NetSettings& settings, const UpdateOffer& offer, const NetTimeouts& timeouts,
                 const NetStop& stop);

class CUpdateCheck {
 public:
  CUpdateCheck() = default;
  // Stops the check (its question withdrawn, its transfer abandoned) and joins the thread.
  ~CUpdateCheck();
  CUpdateCheck(const CUpdateCheck&) = delete;
  CUpdateCheck& operator=(const CUpdateCheck&) = delete;

  // Starts the one check; nothing when the settings name no update server or a check was started.
  // True when a thread runs.
  bool Start(NetSettings settings, UpdateOffer offer, NetTimeouts timeouts = {});
  // Waits for the check's end (tests).
  void Join();
  bool Finished() const { return finished_.load(); }
  bool Offered() const { return offered_.load(); }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> offered_{false};
};

// Starts the update check held by check when the map window owns its checker; always TRUE.
bool StartUpdateCheck(CInetConnectionAsync* checker, CUpdateCheck& check, NetSettings settings, UpdateOffer offer);

}  // namespace toolbox
