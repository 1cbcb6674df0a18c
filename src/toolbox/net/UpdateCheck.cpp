/*
 * Compares the published version text with the program's own and, when they differ, hands a
 * finished question to the caller's UpdateOffer. CUpdateCheck runs this on a thread it owns; its
 * stop flag reaches both the download and the offer as their stop test. The comparison is for
 * inequality only, so an older published version is offered too. The remote text is filtered for
 * display, not for the comparison.
 */
#include "toolbox/net/UpdateCheck.h"

#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"

namespace toolbox {

namespace {

// The first max characters of a UTF-8 text, never cutting one in two.
std::string FirstCharacters(const std::string& text, size_t max) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character and is not counted. The cut falls where
    // character max + 1 begins, so the one before it keeps all its bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == max) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

// Characters that would steer how the question looks rather than be read: C0 and C1 controls (line
// breaks among them) and the marks and overrides of bidirectional text.
bool SteersTheText(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the UTF-8 sequence at at, and its code point; 1 and the byte itself for a byte that
// starts no whole sequence (it is kept as it stands).
size_t DecodeAt(const std::string& text, size_t at, char32_t* c) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
  // byte gives 0.
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    *c = lead;
    return 1;
  }
  // The mask strips the length bits, leaving 0x0F for three bytes. E2 80 AE builds up as 0x2,
  // 0x80, 0x202E, an override that SteersTheText reports.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      *c = lead;
      return 1;
    }
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  *c = value;
  return length;
}

}  // namespace

std::string ShownVersionText(const std::string& remote) {
  std::string shown;
  for (size_t at = 0; at < remote.size();) {
    char32_t c = 0;
    const size_t length = DecodeAt(remote, at, &c);
    // A sequence is copied or dropped whole. The length is at least 1, so the loop always
    // advances.
    if (!SteersTheText(c)) shown.append(remote, at, length);
    at += length;
  }
  return shown;
}

std::string RemoteVersionOf(const std::string& text) {
  std::string version = text;
  while (!version.empty() && (version.back() == '\r' || version.back() == '\n')) version.pop_back();
  return version;
}

std::string BuildUpdateQuestion(const std::string& remote, const std::string& updatePage) {
  std::string text = GetLangString(IDS_UPDATE_AVAILABLE) + "\n\n" + GetLangString(IDS_CURRENT_VERSION) +
                     kUpdateCheckVersion + "   \u2192   " + GetLangString(IDS_UPDATE_VERSION) +
                     ShownVersionText(remote) + "\n" +
                     "\n\n\n\nURL : \n" + updatePage;
  return FirstCharacters(text, kUpdateQuestionMax);
}

std::string UpdateQuestionCaption() { return FirstCharacters(GetLangString(IDS_UPDATE_CAPTION), kUpdateCaptionMax); }

bool CheckUpdate(const NetSettings& settings, const UpdateOffer& offer, const NetTimeouts& timeouts,
                 const NetStop& stop) {
  const std::string address = settings.VersionTextUrl();
  if (address.empty()) return false;
  // ReadUrlText gives an empty text on failure, so an unreachable server ends the check just as an
  // equal version does.
  std::string remote = RemoteVersionOf(ReadUrlText(address, kVersionReadChunk, timeouts, stop));
  if (remote.empty() || remote == kUpdateCheckVersion) return false;
  // The stop may have been asked for after the transfer ended; no question should open then.
  if (stop && stop()) return false;
  KRB_TRACE("update check: version %s published\n", remote.c_str());
  if (offer) offer(BuildUpdateQuestion(remote, settings.UpdatePageUrl()), UpdateQuestionCaption(),
                   settings.UpdatePageUrl(), stop);
  return true;
}

CUpdateCheck::~CUpdateCheck() {
  // Must come before Join, which would otherwise wait for the whole transfer or for the user's
  // answer.
  stop_ = true;
  Join();
}

bool CUpdateCheck::Start(NetSettings settings, UpdateOffer offer, NetTimeouts timeouts) {
  // A finished thread stays joinable until Join, so a second start is also refused after the first
  // check has ended.
  if (thread_.joinable() || settings.VersionTextUrl().empty()) return false;
  thread_ = std::thread([this, settings = std::move(settings), offer = std::move(offer), timeouts] {
    offered_ = CheckUpdate(settings, offer, timeouts, [this] { return stop_.load(); });
    // Set last, so whoever sees Finished() true can rely on Offered().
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
