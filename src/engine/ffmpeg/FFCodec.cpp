/*
 * Decodes recorded frames and encodes pictures again, through two sides that are set up, opened
 * and closed independently. Each Init call finds a codec and makes a context, which the caller
 * fills in before the matching Open call; the opened flag then lets the per-frame calls through. A
 * packet passes through DecodeNative, and DecodeVideo adds a conversion when the layout is not
 * 4:2:2. The frames handed out belong to the object and are reused by later calls, so a caller
 * that needs a picture longer must copy it.
 */
#include "engine/ffmpeg/FFCodec.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "engine/ffmpeg/CodecIds.h"
#include "engine/ffmpeg/FFmpegLog.h"
#include "engine/ffmpeg/FramePlanes.h"
#include "engine/ffmpeg/Scaler.h"

namespace {

bool Is422(int format) { return format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUV422P; }

// The full-range and limited-range forms of one layout are the same planes to the encoder.
bool SameLayout(int a, int b) {
  auto plain = [](int f) {
    switch (f) {
      case AV_PIX_FMT_YUVJ420P:
        return int(AV_PIX_FMT_YUV420P);
      case AV_PIX_FMT_YUVJ422P:
        return int(AV_PIX_FMT_YUV422P);
      case AV_PIX_FMT_YUVJ444P:
        return int(AV_PIX_FMT_YUV444P);
      case AV_PIX_FMT_YUVJ440P:
        return int(AV_PIX_FMT_YUV440P);
      case AV_PIX_FMT_YUVJ411P:
        return int(AV_PIX_FMT_YUV411P);
      default:
        return f;
    }
  };
  return plain(a) == plain(b);
}

// One side's set-up: a context for the codec found (none when there is no codec).
AVCodecContext* AllocateSide(const AVCodec* found, const AVCodec** codec) {
  *codec = found;
  AVCodecContext* ctx = found ? avcodec_alloc_context3(found) : nullptr;
  // Codec and context are both set or both null, so after a failed allocation OpenSide refuses the
  // side with -1.
  if (!ctx) *codec = nullptr;
  return ctx;
}

// One side's open: the context opened and its frame made (an existing frame stays in use).
int OpenSide(const AVCodec* codec, AVCodecContext* ctx, uint8_t* opened, AVFrame** frame) {
  if (!codec || !ctx) return -1;
  if (avcodec_open2(ctx, codec, nullptr) < 0) return -1;
  *opened = 1;
  if (!*frame) *frame = av_frame_alloc();
  return *frame ? 0 : -1;
}

}  // namespace

FFCodec::FFCodec() {
  RouteFFmpegLogToTrace();
  m_cropPicture = av_frame_alloc();
  m_packet = av_packet_alloc();
}

FFCodec::~FFCodec() {
  CloseEncoder();
  CloseDecoder();
  av_frame_free(&m_cropPicture);
  av_packet_free(&m_packet);
}

AVCodecContext* FFCodec::InitDecoder(uint32_t codecId) {
  // This frees the context an earlier call returned, so a caller must not keep that pointer across
  // a second InitDecoder.
  if (m_pDecCodec) CloseDecoder();
  m_pDecCtx = AllocateSide(FindDecoderFor(codecId), &m_pDecCodec);
  return m_pDecCtx;
}

int FFCodec::OpenDecoder() { return OpenSide(m_pDecCodec, m_pDecCtx, &m_bDecOpened, &m_pDecFrame); }

AVPacket* FFCodec::GetPacket() { return m_packet; }

AVFrame* FFCodec::DecodeNative(AVPacket* packet) {
  if (!m_bDecOpened || !m_pDecFrame || !packet) return nullptr;
  // The previous picture is released before the packet is looked at, so it is gone even when this
  // call returns null.
  av_frame_unref(m_pDecFrame);
  // An empty packet would put the decoder into draining mode for good.
  if (!packet->data || packet->size <= 0) return nullptr;
  if (avcodec_send_packet(m_pDecCtx, packet) < 0) return nullptr;
  if (avcodec_receive_frame(m_pDecCtx, m_pDecFrame) < 0) return nullptr;
  return m_pDecFrame;
}

AVFrame* FFCodec::DecodeVideo(AVPacket* packet) {
  AVFrame* decoded = DecodeNative(packet);
  if (!decoded || Is422(decoded->format)) return decoded;
  return ConvertTo422(decoded);
}

AVFrame* FFCodec::ConvertTo422(AVFrame* decoded) {
  if (!m_pConvFrame) m_pConvFrame = av_frame_alloc();
  if (!m_pConvFrame) return nullptr;
  // The pixel buffers are kept while the size stays the same; the format is fixed and needs no
  // comparison. On reuse, av_frame_make_writable gives the frame buffers of its own if a reference
  // to the old ones is still held elsewhere.
  if (m_pConvFrame->width != decoded->width || m_pConvFrame->height != decoded->height) {
    av_frame_unref(m_pConvFrame);
    m_pConvFrame->format = AV_PIX_FMT_YUVJ422P;
    m_pConvFrame->width = decoded->width;
    m_pConvFrame->height = decoded->height;
    if (av_frame_get_buffer(m_pConvFrame, 0) < 0) return nullptr;
  } else if (av_frame_make_writable(m_pConvFrame) < 0) {
    return nullptr;
  }
  // Width and height are equal on both sides, so only the sampling changes: a 640 x 480 picture in
  // 4:2:0 has 320 x 240 chroma planes, which become 320 x 480.
  m_pConvSws = CachedScaler(m_pConvSws, decoded->width, decoded->height, decoded->format, decoded->width,
                            decoded->height, AV_PIX_FMT_YUVJ422P, SWS_BICUBIC);
  if (!m_pConvSws) return nullptr;
  // sws_scale returns the number of lines written, and as the height does not change, any other
  // count is a failure.
  if (sws_scale(m_pConvSws, decoded->data, decoded->linesize, 0, decoded->height, m_pConvFrame->data,
                m_pConvFrame->linesize) != decoded->height)
    return nullptr;
  // Carries over pts, pict_type and quality, which EncodeVideo reads from the picture it is given.
  av_frame_copy_props(m_pConvFrame, decoded);
  return m_pConvFrame;
}

AVFrame* FFCodec::CropPicture(const AVFrame* picture, int top, int left) {
  const auto image = PlanarImageOf(picture);
  if (!image) return nullptr;
  const auto cropped = CropPlanarImage(*image, top, left);
  if (!cropped) return nullptr;
  av_frame_unref(m_cropPicture);
  m_cropPicture->format = picture->format;
  m_cropPicture->width = cropped->width;
  m_cropPicture->height = cropped->height;
  // Only pointers and line sizes are set, no buffer references, so the crop does not keep the
  // source picture alive and EncodeVideo treats it as a bare picture.
  for (int c = 0; c < 3; ++c) {
    m_cropPicture->data[c] = cropped->planes[c];
    m_cropPicture->linesize[c] = cropped->strides[c];
  }
  return m_cropPicture;
}

void FFCodec::CloseDecoder() {
  // avcodec_free_context closes an opened context and frees one that never opened alike.
  avcodec_free_context(&m_pDecCtx);
  m_bDecOpened = 0;
  m_pDecCodec = nullptr;
  av_frame_free(&m_pDecFrame);
  av_frame_free(&m_pConvFrame);
  // Unlike the FFmpeg free calls above, sws_freeContext does not clear the caller's pointer; left
  // set, it would reach CachedScaler as a freed context after the next InitDecoder.
  sws_freeContext(m_pConvSws);
  m_pConvSws = nullptr;
  // The crop may point into the frames just freed, so its planes are cleared; the frame itself
  // stays for the next decoder and goes in the destructor.
  if (m_cropPicture) av_frame_unref(m_cropPicture);
}

AVCodecContext* FFCodec::InitEncoder(uint32_t codecId) {
  if (m_pEncCodec) CloseEncoder();
  m_pEncCtx = AllocateSide(FindEncoderFor(codecId), &m_pEncCodec);
  return m_pEncCtx;
}

int FFCodec::OpenEncoder() {
  if (OpenSide(m_pEncCodec, m_pEncCtx, &m_bEncOpened, &m_pEncFrame) != 0) return -1;
  if (!m_pEncPacket) m_pEncPacket = av_packet_alloc();
  return m_pEncPacket ? 0 : -1;
}

int FFCodec::EncodeVideo(const AVFrame* picture, uint8_t* buffer, int size) {
  if (!m_bEncOpened || !picture || !buffer || size <= 0) return AVERROR(EINVAL);
  // The encoder reads its own frame size from the planes: a smaller picture would be read past.
  if (!SameLayout(picture->format, m_pEncCtx->pix_fmt) || picture->width < m_pEncCtx->width ||
      picture->height < m_pEncCtx->height)
    return AVERROR(EINVAL);
  av_frame_unref(m_pEncFrame);
  // The frame takes the encoder's size but the picture's line sizes: with a 1280 x 480 picture and
  // a 640 x 480 encoder, 640 luma samples of each row are read and the rest is stepped over.
  m_pEncFrame->format = m_pEncCtx->pix_fmt;
  m_pEncFrame->width = m_pEncCtx->width;
  m_pEncFrame->height = m_pEncCtx->height;
  for (int c = 0; c < AV_NUM_DATA_POINTERS; ++c) {
    m_pEncFrame->data[c] = picture->data[c];
    m_pEncFrame->linesize[c] = picture->linesize[c];
  }
  // A picture with buffers of its own is lent to the encoder by reference: a bare one is copied whole
  // into a new buffer on every call, which costs about as much as the scale that made it.
  for (int c = 0; c < AV_NUM_DATA_POINTERS && picture->buf[c]; ++c) {
    m_pEncFrame->buf[c] = av_buffer_ref(picture->buf[c]);
    // The unref also gives back the references already taken for earlier buffers.
    if (!m_pEncFrame->buf[c]) {
      av_frame_unref(m_pEncFrame);
      return AVERROR(ENOMEM);
    }
  }
  // The unref above reset these fields to their defaults, so they are set again for each picture.
  m_pEncFrame->pts = picture->pts;
  m_pEncFrame->pict_type = picture->pict_type;
  m_pEncFrame->quality = picture->quality;
  int result = avcodec_send_frame(m_pEncCtx, m_pEncFrame);
  // The encoder holds its own reference or copy by now; dropping ours on success and failure alike
  // leaves no pointer to the caller's planes in m_pEncFrame.
  av_frame_unref(m_pEncFrame);
  if (result < 0) return result;
  result = avcodec_receive_packet(m_pEncCtx, m_pEncPacket);
  if (result < 0) return result;
  // Checked before the copy, so an oversized result leaves buffer untouched: a packet of 70000
  // bytes for a 65536-byte buffer is dropped and reported as ENOSPC.
  if (m_pEncPacket->size > size) {
    av_packet_unref(m_pEncPacket);
    return AVERROR(ENOSPC);
  }
  // Read before the unref, which resets the packet's size to 0.
  const int written = m_pEncPacket->size;
  std::memcpy(buffer, m_pEncPacket->data, static_cast<size_t>(written));
  av_packet_unref(m_pEncPacket);
  return written;
}

void FFCodec::CloseEncoder() {
  avcodec_free_context(&m_pEncCtx);
  m_bEncOpened = 0;
  m_pEncCodec = nullptr;
  av_frame_free(&m_pEncFrame);
  av_packet_free(&m_pEncPacket);
}
