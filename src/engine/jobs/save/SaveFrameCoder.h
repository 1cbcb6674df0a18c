// The frames the save job encodes again: a field frame decoded, stamped with its time and doubled in
// height, or one camera cut out of a two-camera frame. One object serves a whole group: its decoder and
// encoder are set up again for every output file, its doubled picture is kept while the size holds.
//
// Every picture is read within its own decoded size and line sizes: a later recording of another size
// than the file's first is scaled into the file's frame size instead of being read past its planes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ffmpeg/FFCodec.h"
#include "engine/jobs/save/SaveFrameClass.h"
#include "engine/video/StampedRows.h"
#include "engine/video/TextMask.h"

struct AVFrame;
struct SwsContext;

// The room a frame encoded again may fill: the group-job context's work buffer, less 8 bytes.
constexpr uint32_t kSaveEncodedFrameMax = 0x23FFF8;

// The first bytes of a cut camera's first frame in a file: start of image and a JFIF APP0 segment of
// version 1.01 without units, density 1 x 1 and no thumbnail.
constexpr uint8_t kSavedJfifHeader[20] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',
                                          0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};

class SaveFrameCoder {
 public:
  SaveFrameCoder();
  ~SaveFrameCoder();
  SaveFrameCoder(const SaveFrameCoder&) = delete;
  SaveFrameCoder& operator=(const SaveFrameCoder&) = delete;

  // Sets the decoder and the encoder up for a file of frameClass whose first recording has frames of
  // width x height: false after the trace line of the step that failed. Nothing to set up for copies.
  bool Open(SaveFrameClass frameClass, uint32_t width, uint32_t height, uint32_t option);

  // One recorded frame, encoded again into out: the bytes written, or -1 after the trace line of the
  // step that failed (a frame that does not decode, or whose JPEG does not fit capacity bytes).
  // stamp: the date text of a field frame; frameCounter: the frame's number in the file.
  int Recode(const uint8_t* data, uint32_t size, std::string_view stamp, uint32_t frameCounter, uint8_t* out,
             int capacity);

 private:
  int FieldFrame(AVFrame* decoded, std::string_view stamp, uint8_t* out, int capacity);
  int CameraCut(AVFrame* decoded, uint32_t frameCounter, uint8_t* out, int capacity);
  // The file's frame size made from a picture (or a part of it) of any size; null after a trace line.
  // With stamped, the stamped rows are read from its copy.
  AVFrame* Scaled(const AVFrame* source, int width, int height, const StampedRows* stamped = nullptr);

  struct FrameFree {
    void operator()(AVFrame* f) const;
  };
  struct ScalerFree {
    void operator()(SwsContext* s) const;
  };

  FFCodec codec_;
  SaveFrameClass class_ = SaveFrameClass::Copy;
  int encodedWidth_ = 0, encodedHeight_ = 0;
  bool rightCamera_ = false;
  std::unique_ptr<AVFrame, FrameFree> scaled_;  // the encoder's frame size, reused while it holds
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
  StampedRows stampRows_;
  // the stamp's text changes once a second: it is rendered once for all the frames of that second
  std::string stampText_;
  TextMask stampMask_;
};
