// libjpeg reports a fatal error by calling error_exit, which must not return: the snapshot code jumps
// back to where the call began and gives up on that picture, quietly (the caller traces).
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;

  // The error manager for a compress or decompress object; setjmp(jump) must follow before any call.
  jpeg_error_mgr* Install() {
    jpeg_std_error(&mgr);
    mgr.error_exit = [](j_common_ptr info) { longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1); };
    mgr.output_message = [](j_common_ptr) {};
    return &mgr;
  }
};
