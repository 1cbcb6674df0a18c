/*
 * Judges from the environment whether a screen can be had, trying a real X connection only when
 * neither of the other two variables is set.
 */
#include "platform/ui/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool XDisplayOpens() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect reports failure through the connection's error code, so a non-null pointer alone
  // proves nothing.
  const bool opened = connection && xcb_connection_has_error(connection) == 0;
  if (connection) xcb_disconnect(connection);
  return opened;
}

}  // namespace

bool DisplayCanBeOpened() {
  if (Named("QT_QPA_PLATFORM") || Named("WAYLAND_DISPLAY")) return true;
  return Named("DISPLAY") && XDisplayOpens();
}

const char* NoDisplayMessage() {
  return "KRBViewer: no display could be opened: DISPLAY must name one (on a machine without a monitor, "
         "run it under xvfb-run)";
}

}  // namespace platform
