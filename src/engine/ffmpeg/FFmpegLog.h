// FFmpeg's own messages (a damaged JPEG, a deprecated format) become trace lines instead of going
// straight to the standard error stream. Idempotent and thread-safe; every FFmpeg user calls it first.
#pragma once

void RouteFFmpegLogToTrace();
