/*
 * Turns the result code of PZ_CheckPassword into yes or no: strictly, leniently, or strictly with
 * a message that tells the reason. CheckPasswordText stands apart, as it judges typed characters
 * and asks no card. Nothing is kept between calls.
 */
#include "viewer/state/CardPassword.h"

#include <QString>

#include "engine/pz/PZ.h"
#include "storage/cardwriter/CDiskSystemResult.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/lang/TextIds.h"

namespace viewer {
namespace {

constexpr uint32_t kTextWrongPassword = 321;
constexpr uint32_t kTextInvalidPassword = 185;

}  // namespace

// Stops at the first character refused, so one message appears however many are wrong. Empty text
// passes, and the length is not checked. Letters are judged by Unicode, so an accented letter is
// allowed, while a space is not.
bool CheckPasswordText(const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    const bool allowed = c.isPrint() && (c.isLetterOrNumber() || c == '-' || c == '.' || c == '@' || c == '_');
    if (!allowed) {
      AfxMessageBox(GetLangString(kTextInvalidPassword), controls::MB_ICONINFORMATION);
      return false;
    }
  }
  return true;
}

std::string MakeSureDiskText(const std::string& drive) {
  const std::string text = GetLangString(text::kMakeSureDisk);
  // The mark is replaced by hand, not by a printf call, so any other percent sign in a translated
  // text stays as it is. at + 2 skips both characters of "%c"; an empty drive puts a space there.
  const size_t at = text.find("%c");
  if (at == std::string::npos) return text;
  std::string result = text.substr(0, at);
  result += drive.empty() ? ' ' : drive[0];
  result.append(text, at + 2);
  return result;
}

bool CheckCardPassword(PZCtrl* controller, const std::string& drive, const std::string& password) {
  return PZ_CheckPassword(controller, drive, password) == kCardDone;
}

bool CheckCardPasswordLenient(PZCtrl* controller, const std::string& drive, const std::string& password) {
  const int result = PZ_CheckPassword(controller, drive, password);
  return result == kCardDone || result == kCardNotReachable;
}

bool CheckCardPasswordMsg(PZCtrl* controller, const std::string& drive, const std::string& password) {
  const int result = PZ_CheckPassword(controller, drive, password);
  std::string text;
  switch (result) {
    case kCardDone: return true;
    case kCardAccessDenied: text = GetLangString(text::kNoPrivilege); break;
    case kCardTooSmall: text = GetLangString(text::kCardTooSmall); break;
    case kCardPasswordWrong: text = GetLangString(kTextWrongPassword); break;
    case kCardNotReachable: text = MakeSureDiskText(drive); break;
    // A result without a case of its own fails silently, with no message box.
    default: return false;
  }
  AfxMessageBox(text, controls::MB_ICONWARNING);
  return false;
}

}  // namespace viewer
