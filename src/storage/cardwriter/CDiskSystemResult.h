// The card writer's result codes (CDiskSystem), named once for the writer and for every caller that
// tells them apart: the tool box through the PZ_ card tools, and krbjob. The values are the recorder
// tool's, so they stay as they are; each operation's comment in CDiskSystem.h says which it gives.
#pragma once

constexpr int kCardDone = 0;                 // for the password check also: no password is set
constexpr int kCardNotReachable = -1;        // the card query, the drive or a write failed
constexpr int kCardOldPasswordMissing = -2;  // a password is set and no old one was given
constexpr int kCardOldPasswordWrong = -3;
constexpr int kCardPasswordWrong = -4;
constexpr int kCardImageRefused = -5;        // a firmware image that does not fit or fails its checks
constexpr int kCardOutOfMemory = -6;
constexpr int kCardNotOurFormat = -7;        // not formatted by this system
constexpr int kCardTooSmall = -8;            // 2 GiB or less
constexpr int kCardWriteFailed = -12;        // the new password was not written
constexpr int kCardAccessDenied = -13;

// A code in words, for traces and the command-line tools.
constexpr const char* CardResultText(int code) {
  switch (code) {
    case kCardDone: return "done";
    case kCardNotReachable: return "the card cannot be reached";
    case kCardOldPasswordMissing: return "the old password is missing";
    case kCardOldPasswordWrong: return "the old password is wrong";
    case kCardPasswordWrong: return "the password is wrong";
    case kCardImageRefused: return "the firmware image is refused";
    case kCardOutOfMemory: return "out of memory";
    case kCardNotOurFormat: return "the card is not formatted for the recorder";
    case kCardTooSmall: return "the card is 2 GiB or smaller";
    case kCardWriteFailed: return "the password could not be written";
    case kCardAccessDenied: return "access to the card is denied";
    default: return "unknown card result";
  }
}
