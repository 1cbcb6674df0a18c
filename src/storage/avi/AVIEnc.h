// Writes an AVI recording: the header block from fixed layouts, one compressed video stream and one
// PCM audio stream, the "idx1" index, "AVIX" parts for files beyond the part limit, and at closing
// the headers again with the final counts, enciphered when the option asks for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/fileio/FileIOInstance.h"
#include "storage/avi/MediaEncoderInstance.h"

class AVIEnc : public MediaEncoderInstance {
 public:
  // A part grows past this many bytes of chunks before the next one starts (about 2 GB).
  static constexpr uint32_t kPartLimit = 0x7D000000;
  static constexpr uint32_t kMaxNameChars = 255;
  static constexpr uint32_t kCipherShift = 0x14;  // five 64-byte units behind the first eight bytes

  // file: the object written through, owned by the caller. partLimit: tests lower it to cross into
  // "AVIX" parts with a few kilobytes.
  explicit AVIEnc(FileIOInstance* file, uint32_t partLimit = kPartLimit);
  virtual ~AVIEnc();
  AVIEnc(const AVIEnc&) = delete;
  AVIEnc& operator=(const AVIEnc&) = delete;

  int Open(const std::string& fileName, uint32_t unused1, const VideoFormat& video, const AVIEncCodec& codec,
           uint32_t framesPerSecond, const AudioFormat& audio, uint32_t unused2,
           const AVIEncOption* option) override;
  int WriteVideo(const MediaFrame* frame) override;
  int WriteAudio(const MediaPacket* packet) override;
  int Finish() override;
  // Rewrites the headers (enciphering them when asked), closes the file: 0, or -1 when the headers
  // or the encipherment could not be written.
  int Close() override;
  bool IsOpen() override { return ctx_ != nullptr; }

  // Counts one more video frame without data by repeating the last "00db" index entry: 0, or -1
  // when no video chunk was written yet.
  int WriteDummyVideo();

 protected:
  FileIOInstance* WriterFile() { return file_; }

 private:
  struct IndexEntry {
    uint32_t id, flags, offset, size;
  };
  struct AVIWriteCtx;

  bool WriteBlock(const void* data, uint32_t size);
  bool WriteChunk(uint32_t id, const uint8_t* data, uint32_t size, uint32_t pad, const uint8_t* trailer,
                  uint32_t trailerSize);
  std::vector<uint8_t> HeaderBlock(bool shifted) const;
  int RewriteHeaders();
  bool Encipher();
  bool StartPart();
  bool FitsPart(uint64_t bytes) const;
  bool WritePartHeader(bool final);
  void Fail(const char* what);

  FileIOInstance* file_;
  uint32_t partLimit_;
  std::unique_ptr<AVIWriteCtx> ctx_;
  AVIEncOption option_{};
};
