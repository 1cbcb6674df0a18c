// The progress report of the card writer's long operations (format, removal of the card format, speed
// test): called as callback(context, percent) with percent 1 to 100, on the thread that runs the
// operation. The tool box passes its dialog as the context and moves its progress bar.
#pragma once

using FormatProgressCB = void (*)(void* context, int percent);
