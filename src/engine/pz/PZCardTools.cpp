// The card tools of the flat interface: each forwards to the card writer of the controller it is given.
#include "engine/pz/PZ.h"
#include "engine/ctrl/PZCtrl.h"
#include "platform/Utf16.h"

// The missing controller is reported through error only when the caller passed one. With a
// controller, error goes on unchanged, so its value then comes from the card writer.
bool PZ_FormatCard(PZCtrl* ctrl, const std::string& drive, const uint8_t* pcArea, uint32_t size,
                   FormatProgressCB callback, void* context, int* error) {
  if (!ctrl) {
    if (error) *error = kCardNotReachable;
    return false;
  }
  return ctrl->m_DiskSystem.FormatCard(drive, pcArea, size, callback, context, error);
}

bool PZ_FormatFAT32(PZCtrl* ctrl, const std::string& drive, FormatProgressCB callback, void* context) {
  // The && keeps a null controller from being dereferenced. There is no error parameter, so false
  // stands both for a missing controller and for a failed format.
  return ctrl && ctrl->m_DiskSystem.FormatFAT32(drive, callback, context);
}

int PZ_CheckPassword(PZCtrl* ctrl, const std::string& drive, const std::string& password) {
  if (!ctrl) return kCardNotReachable;
  // The card writer takes the password as UTF-16, while the drive text stays UTF-8.
  return ctrl->m_DiskSystem.CheckPassword(drive, platform::Utf8ToUtf16(password));
}

int PZ_ChangePassword(PZCtrl* ctrl, const std::string& drive, const std::string& oldPassword,
                      const std::string& newPassword) {
  if (!ctrl) return kCardNotReachable;
  // Both passwords get the same conversion as in PZ_CheckPassword; a different one here could
  // store a password that the check no longer matches.
  return ctrl->m_DiskSystem.ChangePassword(drive, platform::Utf8ToUtf16(oldPassword),
                                           platform::Utf8ToUtf16(newPassword));
}

int PZ_WriteFirmware(PZCtrl* ctrl, const std::string& drive, const uint8_t* image, uint32_t size, uint32_t checksum1,
                     uint32_t checksum2, uint32_t slotMiB) {
  if (!ctrl) return kCardNotReachable;
  // Image, size and both checksums are handed on as given; nothing is computed or compared here,
  // so they must already belong together.
  return ctrl->m_DiskSystem.WriteFirmware(drive, image, size, checksum1, checksum2, slotMiB);
}

int PZ_WriteDeviceSettings(PZCtrl* ctrl, const std::string& drive, uint8_t resolution, uint8_t frameRate,
                           uint8_t tvOut, uint8_t microphone, uint8_t levelX, uint8_t levelY, uint8_t levelZ) {
  if (!ctrl) return kCardNotReachable;
  // All seven settings are uint8_t, so the compiler does not notice two swapped arguments: keep
  // this order.
  return ctrl->m_DiskSystem.WriteDeviceSettings(drive, resolution, frameRate, tvOut, microphone, levelX, levelY,
                                                levelZ);
}

int PZ_WriteTimeZone(PZCtrl* ctrl, const std::string& drive, int hours) {
  if (!ctrl) return kCardNotReachable;
  return ctrl->m_DiskSystem.WriteTimeZone(drive, hours);
}

int PZ_SpeedTest(PZCtrl* ctrl, const std::string& drive, FormatProgressCB callback, void* context) {
  if (!ctrl) return kCardNotReachable;
  return ctrl->m_DiskSystem.SpeedTest(drive, callback, context);
}
