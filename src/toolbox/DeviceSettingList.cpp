/*
 * Ties the core settings functions to the running program: texts are translated into the language
 * theApp holds at the moment of each call, and the list's rows are gathered in order to build the
 * image.
 */
#include "toolbox/DeviceSettingList.h"

#include "toolbox/core/DeviceSettingTable.h"
#include "viewer/app/CDADADAApp.h"

namespace toolbox {

std::string TranslateSettingText(const std::string& text) {
  return TranslateSettingText(text, viewer::theApp.GetUiLanguage());
}

controls::CSettingCtrl::TextCallback UiTextCallback() {
  return [](const std::string& text) { return TranslateSettingText(text); };
}

std::optional<std::vector<uint8_t>> BuildDeviceSettingImage(const controls::CSettingCtrl& list, ImageBuildError* error) {
  std::vector<sSETTINGVALUE> rows;
  for (int r = 0; r < list.GetItemCount(); ++r) rows.push_back(list.GetRowValue(r));
  return BuildDeviceSettingImage(rows, GetDeviceSettingImageSize(), error);
}

}  // namespace toolbox
