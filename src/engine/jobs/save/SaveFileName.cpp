/*
 * Builds output names: 14 recordings give "path.avi", 15 give "path-0.avi" and "path-1.avi".
 */
#include "engine/jobs/save/SaveFileName.h"

std::string SavedFileName(const std::string& requestPath, int32_t groupCount, int32_t part) {
  if (groupCount > kRecordingsPerSavedFile) return requestPath + "-" + std::to_string(part) + ".avi";
  return requestPath + ".avi";
}
