/*
 * Decides whether a snapshot can store the recorded JPEG bytes as they are or needs a new picture,
 * and writes the result with or without GPS tags. The new picture passes through decoding, an
 * optional date stamp and stretch, an optional cut to one camera, and encoding, in that order. A
 * failing step yields an empty vector, which WriteSnapshotFrameFile reports as kNotHanded without
 * calling a writer.
 */
#include "engine/snapshot/FrameFile.h"

#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/ctrl/PZCtrl.h"
#include "engine/ffmpeg/FFCodec.h"
#include "engine/ffmpeg/MJPEGEncoderSettings.h"
#include "engine/ffmpeg/Scaler.h"
#include "engine/queue/Frame.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "engine/video/DateStamp.h"
#include "engine/video/FrameSize.h"
#include "engine/video/SaveJPEG.h"
#include "platform/Trace.h"

namespace {

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

struct ScalerFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// A field frame gets the date and twice its height: in every display mode for two pictures side by
// side, in mode 0 also for a single field picture.
bool Doubles(uint32_t displayMode, int width, int height) {
  return displayMode == kDisplayBoth ? IsFieldFrame(width, height) : IsWideFieldFrame(width, height);
}

// The picture stretched to twice its height with bicubic filtering; null after the trace line.
FramePtr DoubledInHeight(const AVFrame* picture) {
  FramePtr doubled(av_frame_alloc());
  if (doubled) {
    // The buffer allocation below takes its layout from these three fields, so they must be set
    // first.
    doubled->format = AV_PIX_FMT_YUVJ422P;
    doubled->width = picture->width;
    doubled->height = 2 * picture->height;
  }
  if (!doubled || av_frame_get_buffer(doubled.get(), 0) < 0) {
    KRB_TRACE("CVideoCtx: buffer malloc failed!\n");
    return nullptr;
  }
  std::unique_ptr<SwsContext, ScalerFree> sws(CreateScaler(picture->width, picture->height, picture->format,
                                                           doubled->width, doubled->height, AV_PIX_FMT_YUVJ422P,
                                                           SWS_BICUBIC));
  // sws_scale returns the number of lines it wrote; fewer than the full height counts as a
  // failure.
  if (!sws || sws_scale(sws.get(), picture->data, picture->linesize, 0, picture->height, doubled->data,
                        doubled->linesize) != doubled->height) {
    KRB_TRACE("PZCtrl::OnSnapShoting: the field picture cannot be stretched\n");
    return nullptr;
  }
  return doubled;
}

int WriteWithGps(const _frame_t& frame, const uint8_t* jpeg, size_t size, const std::string& name) {
  // The copy keeps the position and speed for the tags while its data pointer and size change to
  // the new JPEG; the caller's descriptor stays untouched. The copy only borrows the bytes.
  _frame_t copy = frame;
  copy.fdata = const_cast<uint8_t*>(jpeg);
  copy.fsize = static_cast<uint32_t>(size);
  return SaveJPEGWithGPS(&copy, name);
}

}  // namespace

bool FrameHasFix(const _frame_t& frame) {
  // An explicit kGpsNoFix wins over a held fix, so old coordinates are not written for a frame
  // known to have none.
  return frame.gpsStatus == kGpsFix || (frame.gpsStatus == kGpsNone && frame.fixHeld);
}

std::vector<uint8_t> ReencodeSnapshotFrame(const _frame_t& frame, uint32_t displayMode, int width, int height,
                                           const std::string& stampTime) {
  FFCodec codec;
  AVCodecContext* dec = codec.InitDecoder(ft_mjpeg);
  if (!dec) {
    KRB_TRACE("PZCtrl::OnSnapShoting Init FFDecoder Failed \n");
    return {};
  }
  dec->width = 0;
  dec->height = 0;
  if (codec.OpenDecoder() != 0) {
    KRB_TRACE("PZCtrl::OnSnapShoting Open FFDecoder Failed \n");
    return {};
  }
  const bool oneCamera = displayMode == kDisplayFirst || displayMode == kDisplaySecond;
  // The encoder is opened before the picture exists, so its size must be foreseen here. In a
  // one-camera mode a 240-line field frame that will be doubled is announced with 480 lines.
  const EncoderFrame target = EncoderFrameFor(oneCamera ? EncoderUse::SnapshotOneChannel : EncoderUse::SnapshotFieldFrame,
                                              width, Doubles(displayMode, width, height) && oneCamera ? 2 * height : height);
  AVCodecContext* enc = codec.InitEncoder(ft_mjpeg);
  if (!enc || !SetMJPEGEncoderSettings(enc, target)) {
    KRB_TRACE("PZCtrl::OnSnapShoting Init FFEncoder Failed \n");
    return {};
  }
  if (codec.OpenEncoder() != 0) {
    KRB_TRACE("PZCtrl::OnSnapShoting Open FFEncoder Failed \n");
    return {};
  }

  AVPacket* packet = codec.GetPacket();
  // The packet borrows the frame's bytes for the decoding call and is emptied straight after, on
  // failure too, so the codec keeps no pointer to memory it does not own.
  packet->data = frame.fdata;
  packet->size = static_cast<int>(frame.fsize);
  AVFrame* decoded = codec.DecodeVideo(packet);
  packet->data = nullptr;
  packet->size = 0;
  if (!decoded) {
    KRB_TRACE("PZCtrl::OnSnapShoting - ffcodec.DecodeVideo failed \n");
    return {};
  }

  AVFrame* picture = decoded;
  FramePtr doubled;
  if (Doubles(displayMode, width, height)) {
    // Stamped before the stretch, so the text is doubled in height along with the picture. It is
    // drawn into the decoded frame itself.
    BurnDateStamps(decoded, stampTime);
    doubled = DoubledInHeight(decoded);
    if (!doubled) return {};
    // The doubled frame must outlive the encoding, hence its owner is declared outside this block.
    picture = doubled.get();
  }
  int bufferSize = IsWideFieldFrame(width, height) && height == 240 ? kFieldJpegBufferWide240 : kFieldJpegBufferOther;
  // The encoder is told of 8 bytes fewer than are allocated: 2488312 of 2488320.
  int usable = bufferSize - kFieldJpegBufferReserve;
  if (oneCamera) {
    // The first camera starts at column 0. The second starts at half the width, 640 in a frame
    // 1280 wide, except in a doubled field frame, where the fixed field picture width applies.
    const int left = displayMode == kDisplayFirst ? 0 : doubled ? kFieldPictureWidth : width / 2;
    picture = codec.CropPicture(picture, 0, left);
    if (!picture) {
      KRB_TRACE("PZCtrl::OnSnapShoting: the camera picture cannot be cut out\n");
      return {};
    }
    picture->pts = 0;
    picture->pict_type = AV_PICTURE_TYPE_I;
    // One camera of a 1280-wide frame gets 640 x 1440 = 921600 bytes, all of them open to the
    // encoder.
    bufferSize = usable = (width / 2) * kOneCameraBufferLines;
  }

  std::vector<uint8_t> jpeg;
  // Running out of memory becomes the same empty result as the other failures, so no exception
  // leaves for this buffer.
  try {
    jpeg.resize(static_cast<size_t>(bufferSize));
  } catch (const std::bad_alloc&) {
    return {};
  }
  const int written = codec.EncodeVideo(picture, jpeg.data(), usable);
  if (written <= 0) {
    KRB_TRACE("PZCtrl::OnSnapShoting - ffcodec.EncodeVideo failed \n");
    return {};
  }
  // Cut to the bytes encoded, because the caller takes the vector's size as the JPEG's length.
  jpeg.resize(static_cast<size_t>(written));
  return jpeg;
}

FrameFileOutcome WriteSnapshotFrameFile(const _frame_t& frame, uint32_t displayMode, int width, int height,
                                        const std::string& name) {
  const bool gps = FrameHasFix(frame);
  bool written;
  if (displayMode == kDisplayBoth && !IsFieldFrame(width, height)) {
    // The writers signal success differently: SaveJPEGWithGPS by 0, so that its 1 for a failed
    // close counts as a failure too, the plain one by true.
    written = gps ? SaveJPEGWithGPS(&frame, name) == 0 : SaveJPEG(frame.fdata, static_cast<int>(frame.fsize), name);
  } else {
    const std::vector<uint8_t> jpeg =
        ReencodeSnapshotFrame(frame, displayMode, width, height, FormatStampTime(frame.time, kSnapshotStampTimeFormat));
    if (jpeg.empty()) return FrameFileOutcome::kNotHanded;
    written = gps ? WriteWithGps(frame, jpeg.data(), jpeg.size(), name) == 0
                  : SaveJPEG2(jpeg.data(), static_cast<int>(jpeg.size()), name);
  }
  return written ? FrameFileOutcome::kWritten : FrameFileOutcome::kWriteFailed;
}
