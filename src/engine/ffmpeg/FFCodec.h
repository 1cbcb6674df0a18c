// One Motion-JPEG decoder and one Motion-JPEG encoder kept alive between calls, for the paths that turn
// a recorded JPEG frame into a new one (snapshots, save as AVI). Each caller builds its own object, uses
// it on one thread for one operation and destroys it.
//
// Calling order: InitDecoder, width = height = 0 on the context, OpenDecoder; InitEncoder,
// SetMJPEGEncoderSettings on the context, OpenEncoder; per frame GetPacket (data and size of the frame),
// DecodeVideo, then CropPicture or a scale into a frame of the caller's, EncodeVideo.
#pragma once

#include <cstdint>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class FFCodec {
 public:
  FFCodec();
  ~FFCodec();
  FFCodec(const FFCodec&) = delete;
  FFCodec& operator=(const FFCodec&) = delete;

  // codecId: a recording codec id (ft_mjpeg). Closes a decoder set up before. Null when FFmpeg has no
  // decoder of that kind.
  AVCodecContext* InitDecoder(uint32_t codecId);
  int OpenDecoder();  // 0, or -1
  // The packet that DecodeVideo reads; its data stays the caller's.
  AVPacket* GetPacket();
  // The decoded picture in planar 4:2:2, the layout the encoder settings and the date stamp expect: a
  // JPEG of another layout (4:2:0, grey...) is converted. Null when the packet held no complete picture.
  // Valid until the next decode or the close of the decoder side.
  AVFrame* DecodeVideo(AVPacket* packet);
  // The same without conversion: the picture as the decoder made it.
  AVFrame* DecodeNative(AVPacket* packet);
  // A picture whose planes point top rows down and left columns into picture (nothing copied); null
  // when the offsets lie outside it or its layout is not planar. Valid while picture is.
  AVFrame* CropPicture(const AVFrame* picture, int top, int left);
  void CloseDecoder();

  AVCodecContext* InitEncoder(uint32_t codecId);
  int OpenEncoder();
  // Encodes the top-left encoder-sized part of picture into buffer: the bytes written, or a negative
  // FFmpeg error (also when the JPEG would not fit into size bytes, when picture is smaller than the
  // encoder's frame or of another layout, or when the encoder is not open).
  int EncodeVideo(const AVFrame* picture, uint8_t* buffer, int size);
  void CloseEncoder();

  AVCodecContext* DecoderContext() const { return m_pDecCtx; }
  AVCodecContext* EncoderContext() const { return m_pEncCtx; }

 private:
  AVFrame* ConvertTo422(AVFrame* decoded);

  // Decoder side
  const AVCodec* m_pDecCodec = nullptr;
  AVCodecContext* m_pDecCtx = nullptr;
  AVFrame* m_pDecFrame = nullptr;
  AVFrame* m_cropPicture = nullptr;  // never owns pixels: its planes point into another picture
  AVPacket* m_packet = nullptr;
  uint8_t m_bDecOpened = 0;
  AVFrame* m_pConvFrame = nullptr;  // 4:2:2 copy of a picture decoded in another layout
  SwsContext* m_pConvSws = nullptr;

  // Encoder side
  const AVCodec* m_pEncCodec = nullptr;
  AVCodecContext* m_pEncCtx = nullptr;
  AVFrame* m_pEncFrame = nullptr;  // the encoder-sized view of the caller's picture
  AVPacket* m_pEncPacket = nullptr;
  uint8_t m_bEncOpened = 0;
};
