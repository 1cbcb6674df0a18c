/*
 * Installs one process-wide FFmpeg log callback that formats each accepted message into a trace
 * line.
 */
#include "engine/ffmpeg/FFmpegLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/Trace.h"

namespace {

void ToTrace(void* avcl, int level, const char* fmt, va_list args) {
  // FFmpeg's levels rise as urgency falls: a warning (24) passes, an info message (32) is dropped.
  if (level > AV_LOG_WARNING) return;
  char line[platform::kTraceLineMax];
  int prefix = 1;
  const int n = av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
  if (n <= 0) return;
  platform::TraceText(__FILE__, __LINE__, std::string("ffmpeg: ") + line);
}

}  // namespace

void RouteFFmpegLogToTrace() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(ToTrace); });
}
