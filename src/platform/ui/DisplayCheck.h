// Whether the windows can have a screen before the toolkit is started: the toolkit aborts the process
// (with a core dump) when it cannot open the display, so the program asks first and ends cleanly.
#pragma once

namespace platform {

// True when a platform is named for the toolkit (QT_QPA_PLATFORM, which it then judges itself), when
// a Wayland display is named, or when the X display DISPLAY names can be opened.
bool DisplayCanBeOpened();

// The one line the program prints when there is no display.
const char* NoDisplayMessage();

}  // namespace platform
