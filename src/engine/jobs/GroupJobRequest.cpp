/*
 * Converts a request's output path between UTF-8 and its fixed UTF-16 field, checking a new path
 * in full before the field is touched.
 */
#include "engine/jobs/GroupJobRequest.h"

#include <algorithm>

#include "platform/Utf16.h"

bool SetRequestPath(GroupJobRequest& request, const std::string& path) {
  std::u16string wide;
  if (!platform::ToUtf16(path, wide) || wide.size() > kRequestPathMax) return false;
  // a NUL inside the text would end the path early
  if (wide.find(u'\0') != std::u16string::npos) return false;
  // Clearing the whole field leaves nothing of a longer earlier path and ends the new one: at most
  // 303 of 304 units get filled.
  std::fill(std::begin(request.path), std::end(request.path), u'\0');
  std::copy(wide.begin(), wide.end(), request.path);
  return true;
}

std::string RequestPath(const GroupJobRequest& request) {
  const char16_t* end = std::find(std::begin(request.path), std::end(request.path), u'\0');
  return platform::ToUtf8(std::u16string(std::begin(request.path), end));
}

bool HasRequestPath(const GroupJobRequest& request) { return request.path[0] != u'\0'; }
