/*
 * Hands out one constant record, built on the first call.
 */
#include "viewer/layout/UiSetRecord.h"

namespace viewer {

const UiSetRecord& BuildUiSetRecord() {
  static const UiSetRecord record;
  return record;
}

}  // namespace viewer
