#include "toolbox/net/UpdateCheck.h"

#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"

namespace toolbox {

namespace {

// The first max characters of a UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t max) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == max) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

}  // namespace

std::string RemoteVersionOf(const std::string& text) {
  std::string version = text;
  while (!version.empty() && (version.back() == '\r' || version.back() == '\n')) version.pop_back();
  return version;
}

std::string BuildUpdateQuestion(const std::string& remote, const std::string& updatePage) {
  std::string text = GetLangString(IDS_UPDATE_AVAILABLE) + "\n\n" + GetLangString(IDS_CURRENT_VERSION) +
                     kUpdateCheckVersion + "   \u2192   " + GetLangString(IDS_UPDATE_VERSION) + remote + "\n" +
                     "\n\n\n\nURL : \n" + updatePage;
  return FirstCharacters(text, kUpdateQuestionMax);
}

std::string UpdateQuestionCaption() { return FirstCharacters(GetLangString(IDS_UPDATE_CAPTION), kUpdateCaptionMax); }

bool CheckUpdate(const NetSettings& settings, const UpdateOffer& offer, const NetTimeouts& timeouts,
                 const NetStop& stop) {
  const std::string address = settings.VersionTextUrl();
  if (address.empty()) return false;
  std::string remote = RemoteVersionOf(ReadUrlText(address, kVersionReadChunk, timeouts, stop));
  if (remote.empty() || remote == kUpdateCheckVersion) return false;
  if (stop && stop()) return false;
  KRB_TRACE("update check: version %s published\n", remote.c_str());
  if (offer) offer(BuildUpdateQuestion(remote, settings.UpdatePageUrl()), UpdateQuestionCaption(),
                   settings.UpdatePageUrl(), stop);
  return true;
}

CUpdateCheck::~CUpdateCheck() {
  stop_ = true;
  Join();
}

bool CUpdateCheck::Start(NetSettings settings, UpdateOffer offer, NetTimeouts timeouts) {
  if (thread_.joinable() || settings.VersionTextUrl().empty()) return false;
  thread_ = std::thread([this, settings = std::move(settings), offer = std::move(offer), timeouts] {
    offered_ = CheckUpdate(settings, offer, timeouts, [this] { return stop_.load(); });
    finished_ = true;
  });
  return true;
}

void CUpdateCheck::Join() {
  if (thread_.joinable()) thread_.join();
}

bool StartUpdateCheck(CInetConnectionAsync* checker, CUpdateCheck& check, NetSettings settings, UpdateOffer offer) {
  if (checker) check.Start(std::move(settings), std::move(offer));
  return true;
}

}  // namespace toolbox
