#include "engine/jobs/save/SaveFrameCoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "engine/ffmpeg/MJPEGEncoderSettings.h"
#include "engine/ffmpeg/Scaler.h"
#include "platform/Trace.h"
#include "engine/queue/Frame.h"
#include "engine/video/DateStamp.h"

namespace {

// The bytes of the JFIF segment that the encoder writes and that the header replaces: start of image,
// the APP0 marker, the segment length 16 and the identifier "JFIF\0". Anything else would be another
// segment, which the header must not overwrite.
constexpr size_t kJfifCheckedBytes = 11;

bool BeginsWithJfifSegment(const uint8_t* jpeg, int size) {
  return size >= static_cast<int>(sizeof kSavedJfifHeader) && std::memcmp(jpeg, kSavedJfifHeader, kJfifCheckedBytes) == 0;
}

}  // namespace

void SaveFrameCoder::FrameFree::operator()(AVFrame* f) const { av_frame_free(&f); }
void SaveFrameCoder::ScalerFree::operator()(SwsContext* s) const { sws_freeContext(s); }

SaveFrameCoder::SaveFrameCoder() = default;
SaveFrameCoder::~SaveFrameCoder() = default;

bool SaveFrameCoder::Open(SaveFrameClass frameClass, uint32_t width, uint32_t height, uint32_t option) {
  class_ = frameClass;
  if (frameClass == SaveFrameClass::Copy) return true;
  rightCamera_ = (option & kSaveCameraMask) == kSaveRightCamera;
  AVCodecContext* dec = codec_.InitDecoder(ft_mjpeg);
  if (!dec) {
    KRB_TRACE("CSourceBoxCtx: Init FFDecoder Failed \n");
    return false;
  }
  // the decoder takes each frame's size from its JPEG
  dec->width = 0;
  dec->height = 0;
  if (codec_.OpenDecoder() != 0) {
    KRB_TRACE("CSourceBoxCtx: Open FFDecoder Failed \n");
    return false;
  }
  const EncoderUse use = frameClass == SaveFrameClass::FieldFrame ? EncoderUse::SaveFieldFrame : EncoderUse::SaveOneChannel;
  const EncoderFrame target = EncoderFrameFor(use, static_cast<int>(width), static_cast<int>(height));
  AVCodecContext* enc = codec_.InitEncoder(ft_mjpeg);
  if (!enc || !SetMJPEGEncoderSettings(enc, target)) {
    KRB_TRACE("CSourceBoxCtx: Init FFEncoder Failed \n");
    return false;
  }
  if (codec_.OpenEncoder() != 0) {
    KRB_TRACE("CSourceBoxCtx: Open FFEncoder Failed \n");
    return false;
  }
  encodedWidth_ = target.width;
  encodedHeight_ = target.height;
  return true;
}

int SaveFrameCoder::Recode(const uint8_t* data, uint32_t size, std::string_view stamp, uint32_t frameCounter,
                           uint8_t* out, int capacity) {
  AVPacket* packet = codec_.GetPacket();
  packet->data = const_cast<uint8_t*>(data);
  packet->size = static_cast<int>(size);
  AVFrame* decoded = codec_.DecodeVideo(packet);
  packet->data = nullptr;
  packet->size = 0;
  if (!decoded) {
    KRB_TRACE("FATSaveByGroup - ffcodec.DecodeVideo failed \n");
    return -1;
  }
  const int written = class_ == SaveFrameClass::FieldFrame ? FieldFrame(decoded, stamp, out, capacity)
                                                           : CameraCut(decoded, frameCounter, out, capacity);
  if (written < 0) KRB_TRACE("FATSaveByGroup - ffcodec.EncodeVideo failed \n");
  return written;
}

int SaveFrameCoder::FieldFrame(AVFrame* decoded, std::string_view stamp, uint8_t* out, int capacity) {
  bool rowsStamped = false;
  if (!stamp.empty()) {
    if (stamp != stampText_) {
      stampMask_ = RenderStampMask(stamp);
      stampText_ = stamp;
    }
    rowsStamped = stampRows_.Stamp(decoded, stampMask_);
    if (!rowsStamped) BurnDateStamps(decoded, stampMask_);
  }
  AVFrame* doubled = Scaled(decoded, decoded->width, decoded->height, rowsStamped ? &stampRows_ : nullptr);
  return doubled ? codec_.EncodeVideo(doubled, out, capacity) : -1;
}

int SaveFrameCoder::CameraCut(AVFrame* decoded, uint32_t frameCounter, uint8_t* out, int capacity) {
  // the chosen half of the picture as decoded, whatever the file's first recording measured
  const int half = decoded->width / 2;
  AVFrame* cut = codec_.CropPicture(decoded, 0, rightCamera_ ? half : 0);
  if (!cut) return -1;
  cut->width = half;
  if (cut->width != encodedWidth_ || cut->height != encodedHeight_) {
    cut = Scaled(cut, cut->width, cut->height);
    if (!cut) return -1;
  }
  cut->pts = frameCounter;
  cut->pict_type = AV_PICTURE_TYPE_I;
  const int written = codec_.EncodeVideo(cut, out, capacity);
  if (written >= 0 && frameCounter == 0) {
    // The file's first frame begins with the recorder's JFIF header. The encoder writes the same
    // segment (only its version differs), so replacing it leaves every other byte where it was.
    if (BeginsWithJfifSegment(out, written))
      std::memcpy(out, kSavedJfifHeader, sizeof kSavedJfifHeader);
    else
      KRB_TRACE("FATSaveByGroup - the first frame has no JFIF segment to replace\n");
  }
  return written;
}

AVFrame* SaveFrameCoder::Scaled(const AVFrame* source, int width, int height, const StampedRows* stamped) {
  // The encoder is lent the picture by reference: were it to keep it past its frame, the next one gets
  // a buffer of its own rather than being scaled over the one still held.
  if (!scaled_ || scaled_->width != encodedWidth_ || scaled_->height != encodedHeight_ ||
      !av_frame_is_writable(scaled_.get())) {
    scaled_.reset(av_frame_alloc());
    if (scaled_) {
      scaled_->format = AV_PIX_FMT_YUVJ422P;
      scaled_->width = encodedWidth_;
      scaled_->height = encodedHeight_;
    }
    if (!scaled_ || av_frame_get_buffer(scaled_.get(), 0) < 0) {
      scaled_.reset();
      KRB_TRACE("CVideoCtx: buffer malloc failed!\n");
      return nullptr;
    }
  }
  scaler_.reset(CachedScaler(scaler_.release(), width, height, source->format, encodedWidth_, encodedHeight_,
                             AV_PIX_FMT_YUVJ422P, SWS_BICUBIC));
  int lines = 0;
  if (scaler_ && stamped) {
    lines = stamped->Scale(scaler_.get(), source, scaled_->data, scaled_->linesize);
  } else if (scaler_) {
    lines = sws_scale(scaler_.get(), source->data, source->linesize, 0, height, scaled_->data, scaled_->linesize);
  }
  if (!scaler_ || lines != encodedHeight_) {
    KRB_TRACE("FATSaveByGroup - the picture cannot be scaled\n");
    return nullptr;
  }
  return scaled_.get();
}
