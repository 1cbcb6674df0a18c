// Reads a recording in the AVI container through a file object (an ordinary file or a recording window
// on the card): parses the headers once at opening, keeps the whole "idx1" index, and hands out video
// frames and audio chunks with their time stamps, seeks to a frame (optionally re-aligning the audio to
// whole seconds) and reports frame rate, frame count and position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/fileio/FileIOInstance.h"
#include "storage/avi/FourCC.h"
#include "storage/avi/MediaDecoderInstance.h"

// One "idx1" entry (the published AVIINDEXENTRY), 16 bytes in the file.
constexpr uint32_t kAviIndexEntryBytes = 16;
struct AviIndexEntry {
  uint32_t id;      // FourCC number
  uint32_t flags;   // 0x10 key frame
  uint32_t offset;  // of the chunk header, counted from the position of the "movi" list type
  uint32_t size;    // of the chunk data
};

// One "movi" list: the file position of the first byte after "movi" and the list size - 4.
struct AviMovieRange {
  uint64_t start;
  uint64_t length;
};

// The first 48 bytes of the published AVIStreamHeader, as far as they are used.
struct AviStreamHeader {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t scale = 0;
  uint32_t rate = 0;
};

// The parser state of an open file.
struct AVIReadCtx {
  uint32_t magic = 0;     // the first four bytes as read behind the cipher window: "RIFF" or "QIFF"
  uint32_t formType = 0;  // "AVI " or "AVIX"
  uint32_t riffSize = 0;  // the size field of the first RIFF chunk
  uint64_t fileSize = 0;  // bounds every read and allocation

  uint32_t microSecPerFrame = 0;
  uint32_t totalFrames = 0;
  AviStreamHeader videoHeader;
  AviStreamHeader audioHeader;
  uint32_t width = 0, height = 0;
  uint16_t bitCount = 0;
  WaveFormat audioStreamFormat{};
  uint32_t currentStreamType = 0;  // a "strf" belongs to the "strh" read last

  std::vector<AviMovieRange> movie;
  VideoFormat video;
  AudioFormat audio;

  // sequential file positions
  uint64_t audioPos = 0, videoPos = 0, chunkPos = 0;
  uint32_t frameNumber = 0;  // the next frame to be delivered
  uint32_t dummyFrames = 0;  // added to frame numbers in time stamps; set by the synchronised seek
  uint32_t audioCount = 0;
  uint32_t audioBytes = 0;
  uint32_t lastVideoFlags = 0;  // flags of the index entry the video cursor consumed last

  bool hasIndex = false;  // an "idx1" chunk was read (it may hold no entries)
  std::vector<AviIndexEntry> index;
  uint32_t audioCursor = 0, videoCursor = 0, chunkCursor = 0;
};

class AVIDec : public MediaDecoderInstance {
 public:
  explicit AVIDec(FileIOInstance* file);
  ~AVIDec() override;
  AVIDec(const AVIDec&) = delete;
  AVIDec& operator=(const AVIDec&) = delete;

  AVIReadCtx* GetReadCtx() { return m_ctx.get(); }

  int Open(const std::string& name, bool parse) override;
  bool IsOpen() override { return m_ctx != nullptr; }
  void Close() override;
  const VideoFormat* GetVideoFormat() override;
  const AudioFormat* GetAudioFormat() override;
  const WaveFormat* GetStreamInfo() override;
  AVIChunk* ReadNextChunk(AVIChunk** chunk) override;
  AVIChunk* ReadChunk(AVIChunk** chunk, uint32_t entry) override;
  void FreeChunk(AVIChunk* chunk) override;
  MediaFrame* ReadVideoInto(MediaFrame* frame, uint32_t skip) override;
  MediaFrame* ReadVideo(MediaFrame** frame, uint32_t skip) override;
  MediaFrame* ReadVideoAlloc(uint32_t skip) override;
  MediaFrame* ReadNextVideo(MediaFrame** frame) override;
  MediaPacket* ReadAudioInto(MediaPacket* packet) override;
  MediaPacket* ReadAudio(MediaPacket** packet) override;
  MediaPacket* ReadAudioAlloc() override;
  void FreeVideo(MediaFrame* frame) override;
  void FreeAudio(MediaPacket* packet) override;
  int64_t GetDuration() override;
  uint32_t GetFps() override;
  uint32_t GetFrameCount() override;
  int32_t SeekVideo(uint32_t target, uint32_t flag) override;
  int32_t SeekVideoSync(uint32_t target) override;
  int64_t GetCurrentTime() override;
  uint32_t GetCurrentFrame() override;
  const std::string& GetFileName() override { return m_name; }

 private:
  // A chunk found in the movie data: its data position and size. usable is false for a chunk whose
  // index entry failed the range test or that does not fit the file or the buffer it would fill.
  struct Found {
    uint64_t dataPos = 0;
    uint32_t size = 0;
    bool usable = false;
    bool fromIndex = false;  // an index entry was consumed
    uint32_t flags = 0;      // that entry's flags
  };
  static constexpr uint32_t kAnyDataChunk = 0xFFFFFFFF;  // id1 of a walk that takes every data chunk
  static bool Matches(uint32_t id, uint32_t id1, uint32_t id2);
  bool WalkMovie(uint64_t* position, uint32_t id1, uint32_t id2, uint32_t* id, Found* found);
  void AlignAudio(uint32_t fps);

  bool avi_open_read(const std::string& name, bool parse);
  int64_t avi_parse_chunk(uint64_t position, int depth);
  void ParseHeaderChunk(uint32_t id, uint64_t position, uint32_t size);
  void DeriveFormats();
  bool avi_find_chunk(uint32_t id1, uint32_t id2, uint64_t* position, uint32_t* cursor, Found* found);
  MediaFrame* avi_read_video(uint32_t skip, MediaFrame** frame, bool make);
  MediaPacket* avi_read_audio(MediaPacket** packet, bool make);
  bool FindAudioChunk(Found* found);
  void ReadUserBlock(MediaPacket* packet, uint64_t behind);
  int32_t Seek(uint32_t target, bool sync);
  void ResetReadingState();

  bool PassesRangeTest(const AviIndexEntry& e) const;
  uint64_t ChunkHeaderPos(const AviIndexEntry& e) const;  // D - 4 + offset
  bool FitsFile(uint64_t position, uint64_t size) const;
  uint32_t FrameBufferSize() const;  // width x height x 3, bounded by the file size
  bool ReadChunkData(AVIChunk* chunk, uint64_t headerPos, bool withTrailer, uint32_t id, uint32_t size);

  FileIOInstance* m_file;
  std::unique_ptr<AVIReadCtx> m_ctx;
  std::string m_name;
};
