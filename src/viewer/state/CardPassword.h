// The card password checks the windows make before they open or change a card: PZ_CheckPassword on
// the program's first media controller, without any window. The strict check opens a card; the
// lenient one only decides whether to ask for a password, so a card it cannot reach passes.
#pragma once

#include <string>

class PZCtrl;

namespace viewer {

// True when the card of drive (its root text, "D:\") accepts password: no password is set on it,
// or the password is right.
bool CheckCardPassword(PZCtrl* controller, const std::string& drive, const std::string& password);
// Also true when the card cannot be reached (the check gives -1).
bool CheckCardPasswordLenient(PZCtrl* controller, const std::string& drive, const std::string& password);
// As CheckCardPassword, and on failure shows what went wrong (administrator rights, a card of 2 GiB
// or less, a wrong password, a card that cannot be reached).
bool CheckCardPasswordMsg(PZCtrl* controller, const std::string& drive, const std::string& password);

// True when text may be a card password: printable letters, digits and "-._@" only; otherwise says
// so (message 185) and gives false.
bool CheckPasswordText(const std::string& text);

// Message 314, "Please make sure your disk is %c:\ .", with the drive text's first character.
std::string MakeSureDiskText(const std::string& drive);

}  // namespace viewer
