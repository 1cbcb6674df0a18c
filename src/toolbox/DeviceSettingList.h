// The settings list's side of the device settings: its text callback in the current UI language, and
// the settings image built from its rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controls/list/CSettingCtrl.h"
#include "toolbox/core/DeviceSettingImage.h"

namespace toolbox {

// A table text in the current UI language.
std::string TranslateSettingText(const std::string& text);
// The same, as the settings list takes it.
controls::CSettingCtrl::TextCallback UiTextCallback();

// The image of every row of the list, sized from the settings table.
std::optional<std::vector<uint8_t>> BuildDeviceSettingImage(const controls::CSettingCtrl& list,
                                                            ImageBuildError* error = nullptr);

}  // namespace toolbox
