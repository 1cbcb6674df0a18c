#include "storage/avi/AVIDec.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Trace.h"
#include "storage/cipher/AVIDecCrypt.h"

namespace {

constexpr uint32_t kIdRiff = FourCC("RIFF");
constexpr uint32_t kIdQiff = FourCC("QIFF");
constexpr uint32_t kIdList = FourCC("LIST");
constexpr uint32_t kFormAvi = FourCC("AVI ");
constexpr uint32_t kFormAvix = FourCC("AVIX");
constexpr uint32_t kListMovi = FourCC("movi");
constexpr uint32_t kIdAvih = FourCC("avih");
constexpr uint32_t kIdStrh = FourCC("strh");
constexpr uint32_t kIdStrf = FourCC("strf");
constexpr uint32_t kIdIdx1 = FourCC("idx1");
constexpr uint32_t kIdDmlh = FourCC("dmlh");
constexpr uint32_t kIdStrd = FourCC("strd");
constexpr uint32_t kIdData = FourCC("data");
constexpr uint32_t kIdFmt = FourCC("fmt ");
constexpr uint32_t kTypeVids = FourCC("vids");
constexpr uint32_t kTypeAuds = FourCC("auds");
constexpr uint32_t kHandlerMjpg = FourCC("MJPG");
constexpr uint32_t kHandlerH264 = FourCC("H264");
constexpr uint32_t kIdRlog = FourCC("RLOG");

constexpr uint32_t kMainHeaderBytes = 56;
constexpr uint32_t kStreamHeaderBytes = 48;
constexpr uint32_t kBitmapInfoBytes = 40;
constexpr uint32_t kWaveFormatBytes = 16;
constexpr uint32_t kUnknownChunkMax = 0x77FFFFFE;  // size - 1 above this ends the enclosing list
// Lists nest three deep in a real file (RIFF, hdrl, strl); far deeper nesting is refused so that a
// damaged file cannot exhaust the stack. The depth counts in steps of 3 (an indentation width).
constexpr int kDepthStep = 3;
constexpr int kMaxDepth = 16 * kDepthStep;

// Behind a video chunk: 10 bytes passed over, then {"RLOG", u32, u32 length} and the log.
constexpr uint32_t kRlogSkip = 10;
constexpr uint32_t kRlogHeader = 12;
constexpr uint32_t kRlogMax = 512;  // a log of this length or more is not taken
constexpr uint32_t kTrailerRoom = kRlogHeader + kRlogMax - 1;

constexpr uint32_t kIndexSeekLookAhead = 60;  // frames behind the target at which a seek gives up
constexpr int64_t kNsPerSecond = 1'000'000'000;

using platform::Le16;
using platform::Le32;
using platform::Put32;

bool IsVideoId(uint32_t id) { return id == kIdVideoDb || id == kIdVideoDc; }
bool IsDataId(uint32_t id) { return IsVideoId(id) || id == kIdAudio; }

AVIChunk* MakeChunk(uint32_t capacity) {
  auto* data = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
  if (!data) return nullptr;
  return new AVIChunk{0, 0, data, capacity};
}

// H.264: an IDR picture when the first deciding NAL unit is of type 5 with a non-zero reference field.
bool IsIdrPicture(const uint8_t* data, uint32_t size) {
  if (size < 5) return false;  // too short to hold a start code and a NAL header
  for (uint32_t i = 0; i < size - 5; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 0 || data[i + 3] != 1) continue;
    const uint8_t nal = data[i + 4];
    if (nal & 0x80) continue;
    const uint8_t type = nal & 0x1F;
    const uint8_t ref = (nal >> 5) & 0x03;
    if (type == 5 && ref != 0) return true;
    if (type == 1) return false;
  }
  return false;
}

}  // namespace

AVIDec::AVIDec(FileIOInstance* file) : m_file(file) {}

AVIDec::~AVIDec() { Close(); }

int AVIDec::Open(const std::string& name, bool parse) {
  Close();
  if (!avi_open_read(name, parse)) return 1;
  m_name = name;
  return 0;
}

void AVIDec::Close() {
  if (m_ctx) {
    m_ctx.reset();
    m_file->Close();
  }
  m_name.clear();
}

// ---- file access ----

bool AVIDec::FitsFile(uint64_t position, uint64_t size) const {
  return position <= m_ctx->fileSize && size <= m_ctx->fileSize - position;
}

uint32_t AVIDec::FrameBufferSize() const {
  const uint64_t frame = static_cast<uint64_t>(m_ctx->width) * m_ctx->height * 3;
  return static_cast<uint32_t>(std::min<uint64_t>({frame, m_ctx->fileSize, UINT32_MAX - kTrailerRoom}));
}

// Computed in 64 bits: an entry whose size exceeds the movie data must not pass through a wrap.
bool AVIDec::PassesRangeTest(const AviIndexEntry& e) const {
  if (m_ctx->movie.empty()) return false;
  const AviMovieRange& first = m_ctx->movie.front();
  return static_cast<uint64_t>(e.offset) + e.size <= first.start + first.length;
}

uint64_t AVIDec::ChunkHeaderPos(const AviIndexEntry& e) const { return m_ctx->movie.front().start - 4 + e.offset; }

// ---- opening ----

bool AVIDec::avi_open_read(const std::string& name, bool parse) {
  m_ctx = std::make_unique<AVIReadCtx>();
  auto fail = [this] {
    m_ctx.reset();
    m_file->Close();
    return false;
  };
  if (!m_file->Open(name, "rb")) {
    std::fprintf(stderr, "open %s: %s\n", name.c_str(), std::strerror(errno));
    m_ctx.reset();
    return false;
  }
  uint8_t header[12];
  if (!ReadFileAt(*m_file, 0, header, sizeof header)) return fail();
  const uint32_t magic = FourCC(header);
  const uint32_t form = FourCC(header + 8);
  const bool plain = (magic == kIdRiff || magic == kIdQiff) && (form == kFormAvi || form == kFormAvix);
  // a shifted magic marks an enciphered recording: the cipher's step makes the file read as plain AVI
  if (!plain && !OpenEncipheredRecording(*m_file, name, header)) return fail();

  uint8_t first[4];
  if (!ReadFileAt(*m_file, 0, first, sizeof first)) return fail();
  AVIReadCtx& c = *m_ctx;
  c.magic = FourCC(first);
  c.riffSize = Le32(header + 4);
  const int64_t fileSize = m_file->Position(kSeekEnd);
  if (fileSize < 0) return fail();
  c.fileSize = static_cast<uint64_t>(fileSize);
  if (!parse) return true;

  // The first call takes the whole first RIFF chunk; whatever lies behind it ("AVIX" parts, side data,
  // "cryp") is not parsed.
  uint64_t position = 0;
  while (position < c.riffSize) {
    const int64_t used = avi_parse_chunk(position, 0);
    if (used < 1) break;
    position += static_cast<uint64_t>(used);
  }
  if (c.totalFrames == 0 || c.index.empty()) {
    KRB_TRACE("AVIDec::avi_open_read - totoal frame == %d index count %d \n", static_cast<int>(c.totalFrames),
              static_cast<int>(c.index.size()));
  }
  if (c.movie.empty()) {
    KRB_TRACE("AVIDec::avi_open_read - no movi chunk");
    return fail();
  }
  ResetReadingState();
  DeriveFormats();
  // the frame period and the seek divide by these
  if (c.videoHeader.rate == 0 || c.videoHeader.scale == 0 || c.videoHeader.rate / c.videoHeader.scale == 0) {
    KRB_TRACE("AVIDec::avi_open_read - frame rate %u / %u refused \n", c.videoHeader.rate, c.videoHeader.scale);
    return fail();
  }
  c.microSecPerFrame =
      static_cast<uint32_t>(static_cast<uint64_t>(c.videoHeader.scale) * 1'000'000 / c.videoHeader.rate);
  return true;
}

int64_t AVIDec::avi_parse_chunk(uint64_t position, int depth) {
  AVIReadCtx& c = *m_ctx;
  uint8_t header[8];
  if (!ReadFileAt(*m_file, position, header, sizeof header)) return -1;
  const uint32_t id = FourCC(header);
  const uint32_t size = Le32(header + 4);
  const int64_t used = static_cast<int64_t>(size) + 8;

  if (id == kIdRiff || id == kIdQiff || id == kIdList) {
    uint8_t type[4];
    if (m_file->Read(type, sizeof type) != sizeof type) return -1;
    const uint32_t listType = FourCC(type);
    if (id != kIdList) c.formType = listType;
    if (listType == kListMovi) {
      c.movie.push_back({position + 12, size >= 4 ? size - 4u : 0u});
      return used;
    }
    if (depth >= kMaxDepth) return -1;
    const uint64_t end = position + size;
    for (uint64_t child = position + 12; child < end;) {
      const int64_t childUsed = avi_parse_chunk(child, depth + kDepthStep);
      if (childUsed < 1) break;
      child += static_cast<uint64_t>(childUsed);
    }
    return used;
  }
  switch (id) {
    case kIdAvih:
    case kIdStrh:
    case kIdStrf:
    case kIdIdx1:
      ParseHeaderChunk(id, position + 8, size);
      return used;
    case kIdDmlh:
    case kIdStrd:
    case kIdData:
    case kIdFmt:
      return used;  // recognised; nothing uses their contents
    default:
      break;
  }
  if (size == 0 || size - 1 > kUnknownChunkMax) return -1;  // ends the enclosing list
  return used;
}

// A header chunk shorter than its record fills only what it holds; the rest stays 0.
void AVIDec::ParseHeaderChunk(uint32_t id, uint64_t data, uint32_t size) {
  AVIReadCtx& c = *m_ctx;
  uint8_t b[kMainHeaderBytes] = {};
  auto take = [&](uint32_t want) { return ReadFileAt(*m_file, data, b, std::min(size, want)); };
  switch (id) {
    case kIdAvih:
      if (!take(kMainHeaderBytes)) return;
      c.microSecPerFrame = Le32(b);
      c.totalFrames = Le32(b + 16);
      return;
    case kIdStrh: {
      if (!take(kStreamHeaderBytes)) return;
      AviStreamHeader h;
      h.fccType = FourCC(b);
      h.fccHandler = Le32(b + 4) == 0 ? 0 : FourCC(b + 4);
      h.scale = Le32(b + 20);
      h.rate = Le32(b + 24);
      c.currentStreamType = h.fccType;
      if (h.fccType == kTypeVids) c.videoHeader = h;
      if (h.fccType == kTypeAuds) c.audioHeader = h;
      return;
    }
    case kIdStrf:
      if (c.currentStreamType == kTypeVids) {
        if (!take(kBitmapInfoBytes)) return;
        c.width = Le32(b + 4);
        c.height = Le32(b + 8);
        c.bitCount = Le16(b + 14);
      } else if (c.currentStreamType == kTypeAuds) {
        if (!take(kWaveFormatBytes)) return;
        std::memcpy(&c.audioStreamFormat, b, sizeof c.audioStreamFormat);
      }
      return;
    case kIdIdx1: {
      // the index is kept whole, but only when it lies inside the file
      if (!FitsFile(data, size)) return;
      const uint32_t count = size / kAviIndexEntryBytes;
      std::vector<uint8_t> raw(static_cast<size_t>(count) * kAviIndexEntryBytes);
      if (!ReadFileAt(*m_file, data, raw.data(), static_cast<uint32_t>(raw.size()))) return;
      c.index.resize(count);
      for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = raw.data() + static_cast<size_t>(i) * kAviIndexEntryBytes;
        c.index[i] = {FourCC(e), Le32(e + 4), Le32(e + 8), Le32(e + 12)};
      }
      c.hasIndex = true;
      return;
    }
    default:
      return;
  }
}

void AVIDec::DeriveFormats() {
  AVIReadCtx& c = *m_ctx;
  c.audio = {};
  if (c.audioHeader.fccType == kTypeAuds) {
    const WaveFormat& w = c.audioStreamFormat;
    const bool stereo = w.channels >= 2;
    uint32_t code = kAudioNone;
    // IMA ADPCM's 4 and 8 bits stand where PCM has 8 and 16
    const uint16_t bits =
        w.formatTag == kWaveFormatImaAdpcm ? static_cast<uint16_t>(w.bitsPerSample * 2) : w.bitsPerSample;
    if (w.formatTag == kWaveFormatPcm || w.formatTag == kWaveFormatAdpcm || w.formatTag == kWaveFormatImaAdpcm) {
      if (bits == 8) code = stereo ? kAudio8Stereo : kAudio8Mono;
      if (bits == 16) code = stereo ? kAudio16Stereo : kAudio16Mono;
    }
    c.audio.code = code;
    c.audio.sampleRate = w.samplesPerSec;
  }
  c.video = {};
  if (c.videoHeader.fccType == kTypeVids) {
    c.video.width = c.width;
    c.video.height = c.height;
    if (c.videoHeader.fccHandler == kHandlerMjpg) {
      c.video.code = kVideoMjpeg;
    } else if (c.videoHeader.fccHandler == kHandlerH264) {
      c.video.code = kVideoH264;
    } else if (c.videoHeader.fccHandler == 0 && c.bitCount == 15) {
      c.video.code = kVideoRgb15;
      c.video.bytesPerLine = 2 * c.width;
    } else if (c.videoHeader.fccHandler == 0 && c.bitCount == 24) {
      c.video.code = kVideoRgb24;
      c.video.bytesPerLine = 3 * c.width;
    }
  }
}

void AVIDec::ResetReadingState() {
  AVIReadCtx& c = *m_ctx;
  c.frameNumber = c.dummyFrames = c.audioCount = c.audioBytes = 0;
  c.audioCursor = c.videoCursor = c.chunkCursor = 0;
  c.lastVideoFlags = 0;
  const uint64_t start = c.movie.empty() ? 0 : c.movie.front().start;
  c.audioPos = c.videoPos = c.chunkPos = start;
}

// ---- finding chunks ----

bool AVIDec::Matches(uint32_t id, uint32_t id1, uint32_t id2) {
  if (id1 == kAnyDataChunk) return IsDataId(id);
  return id == id1 || (id2 != 0 && id == id2);
}

// The sequential walk through the movie data: skips the ranges that end at or before the position,
// goes on at the start of the next range, and reads chunk headers until one matches.
bool AVIDec::WalkMovie(uint64_t* position, uint32_t id1, uint32_t id2, uint32_t* id, Found* found) {
  const std::vector<AviMovieRange>& movie = m_ctx->movie;
  uint64_t p = *position;
  for (;;) {
    const AviMovieRange* range = nullptr;
    for (const AviMovieRange& m : movie) {
      if (m.start + m.length > p) {
        range = &m;
        break;
      }
    }
    if (!range) break;
    if (p < range->start) p = range->start;
    uint8_t header[8];
    if (!ReadFileAt(*m_file, p, header, sizeof header)) break;
    *id = FourCC(header);
    const uint32_t size = Le32(header + 4);
    const uint64_t data = p + 8;
    p = data + size;  // no pad byte behind a chunk of odd size
    if (Matches(*id, id1, id2)) {
      *position = p;
      found->dataPos = data;
      found->size = size;
      found->usable = FitsFile(data, size);
      found->fromIndex = false;
      return true;
    }
  }
  *position = p;
  return false;
}

bool AVIDec::avi_find_chunk(uint32_t id1, uint32_t id2, uint64_t* position, uint32_t* cursor, Found* found) {
  AVIReadCtx& c = *m_ctx;
  if (c.index.empty() || !cursor || c.totalFrames == 0) {
    uint32_t id = 0;
    return WalkMovie(position, id1, id2, &id, found);
  }
  const uint32_t count = static_cast<uint32_t>(c.index.size());
  while (*cursor < count && !Matches(c.index[*cursor].id, id1, id2)) ++*cursor;
  if (*cursor >= count) return false;
  const AviIndexEntry& e = c.index[(*cursor)++];
  found->flags = e.flags;
  found->fromIndex = true;
  found->dataPos = ChunkHeaderPos(e) + 8;
  // an entry that fails the range test gives an empty result: nothing is read
  found->usable = PassesRangeTest(e) && FitsFile(found->dataPos, e.size);
  found->size = PassesRangeTest(e) ? e.size : 0;
  return true;
}

// ---- video ----

MediaFrame* AVIDec::avi_read_video(uint32_t skip, MediaFrame** frame, bool make) {
  AVIReadCtx& c = *m_ctx;
  // a file that declares no frames yields only its first one
  if (c.totalFrames == 0 && c.frameNumber > 0) return nullptr;
  Found found;
  auto findVideo = [&] {
    if (!avi_find_chunk(kIdVideoDb, kIdVideoDc, &c.videoPos, &c.videoCursor, &found)) return false;
    if (found.fromIndex) c.lastVideoFlags = found.flags;
    return true;
  };
  for (uint32_t i = 0; i < skip; ++i) {
    if (!findVideo()) return nullptr;
    ++c.frameNumber;
  }
  if (!findVideo()) return nullptr;

  MediaFrame* f = *frame;
  bool made = false;
  if (!f) {
    if (!make) return nullptr;
    f = MakeMediaFrame(c.video, FrameBufferSize());
    if (!f) return nullptr;
    *frame = f;
    made = true;
  }
  f->format = c.video;
  // a chunk that does not fit the buffer it would fill is delivered empty
  const bool fits = found.usable && f->data && found.size <= f->capacity;
  f->size = fits ? found.size : 0;
  const uint32_t code = c.video.code;
  if (f->size && IsCompressedVideo(code) && !ReadFileAt(*m_file, found.dataPos, f->data, f->size)) {
    if (made) {
      FreeVideo(f);
      *frame = nullptr;
    }
    return nullptr;
  }
  f->frameNumber = c.frameNumber;
  if (code == kVideoH264) {
    f->flags = IsIdrPicture(f->data, f->size) ? kFrameKey : 0;
  } else {
    f->flags = c.index.empty() ? 0 : c.lastVideoFlags;
  }
  f->timestamp = static_cast<int64_t>(c.dummyFrames + static_cast<uint64_t>(c.frameNumber)) * c.microSecPerFrame * 1000;
  f->reserved0 = 0;
  f->reserved2 = 0;
  ++c.frameNumber;
  return f;
}

MediaFrame* AVIDec::ReadVideoInto(MediaFrame* frame, uint32_t skip) {
  if (!m_ctx || !frame || !frame->data) return nullptr;
  return avi_read_video(skip, &frame, false);
}

MediaFrame* AVIDec::ReadVideo(MediaFrame** frame, uint32_t skip) {
  if (!m_ctx || !frame) return nullptr;
  return avi_read_video(skip, frame, true);
}

MediaFrame* AVIDec::ReadVideoAlloc(uint32_t skip) {
  MediaFrame* frame = nullptr;
  return ReadVideo(&frame, skip);
}

MediaFrame* AVIDec::ReadNextVideo(MediaFrame** frame) { return ReadVideo(frame, 0); }

void AVIDec::FreeVideo(MediaFrame* frame) {
  if (!frame || frame->refCount == 0) return;
  if (--frame->refCount == 0 && frame->release) frame->release(frame);
}

// ---- audio ----

bool AVIDec::FindAudioChunk(Found* found) {
  AVIReadCtx& c = *m_ctx;
  if (!c.index.empty()) {
    const uint64_t count = c.index.size();
    // fast path: the recorder writes one audio chunk behind each second's fps frames
    uint64_t entry = static_cast<uint64_t>(c.audioCursor) + GetFps();
    if (entry >= count || c.index[entry].id != kIdAudio) {
      entry = c.audioCursor;
      while (entry < count && c.index[entry].id != kIdAudio) ++entry;
    }
    if (entry < count) {
      const AviIndexEntry& e = c.index[entry];
      found->dataPos = ChunkHeaderPos(e) + 8;
      found->size = e.size;
      found->usable = FitsFile(found->dataPos, e.size);
      found->fromIndex = true;
      c.audioCursor = static_cast<uint32_t>(entry + 1);
      return true;
    }
  }
  return avi_find_chunk(kIdAudio, 0, &c.audioPos, &c.audioCursor, found);
}

void AVIDec::ReadUserBlock(MediaPacket* packet, uint64_t behind) {
  packet->userBlock = nullptr;
  packet->userBlockSize = 0;
  uint8_t trailer[kUsr1Header];
  if (!ReadFileAt(*m_file, behind, trailer, sizeof trailer) || FourCC(trailer) != kIdUsr1) return;
  const uint32_t length = Le16(trailer + 4);
  if (length < 1 || length > kUserPayloadMax) return;
  if (static_cast<uint64_t>(packet->size) + kUserBlockHeader + length > packet->capacity) return;
  uint8_t* block = packet->data + packet->size;
  if (m_file->Read(block + kUserBlockHeader, length) != length) return;
  Put32(block, m_ctx->audioCount);
  Put32(block + 4, kUserBlockHeader);
  Put32(block + 8, length);
  packet->userBlock = block;
  packet->userBlockSize = length + kUserBlockHeader;
}

MediaPacket* AVIDec::avi_read_audio(MediaPacket** packet, bool make) {
  AVIReadCtx& c = *m_ctx;
  if (c.totalFrames == 0) return nullptr;
  Found found;
  if (!FindAudioChunk(&found)) return nullptr;
  // a chunk that does not lie inside the file is delivered empty, and nothing is allocated for it
  const uint32_t size = found.usable ? found.size : 0;
  MediaPacket* p = *packet;
  bool made = false;
  if (!p) {
    if (!make) return nullptr;
    p = MakeMediaPacket(c.audio, size + kUserBlockRoom);
    if (!p) return nullptr;
    *packet = p;
    made = true;
  } else if (make && p->capacity < size + kUserBlockRoom) {
    MediaPacket* grown = MakeMediaPacket(p->format, size + kUserBlockRoom);
    if (!grown) return nullptr;
    grown->listIndex = p->listIndex;
    grown->codec = p->codec;
    FreeMediaPacket(p);
    *packet = p = grown;
  }
  p->size = size <= p->capacity ? size : 0;
  p->reserved0 = 0;
  if (p->size) {
    // the chunk's own header must agree with the index; a damaged index gives silence
    uint8_t header[8];
    if (!ReadFileAt(*m_file, found.dataPos - 8, header, sizeof header)) return made ? (FreeAudio(p), *packet = nullptr) : nullptr;
    if (Le32(header + 4) == p->size) {
      if (m_file->Read(p->data, p->size) != p->size) return made ? (FreeAudio(p), *packet = nullptr) : nullptr;
    } else {
      std::memset(p->data, 0, p->size);
    }
  }
  p->timestamp = static_cast<int64_t>(c.audioCount) * kNsPerSecond;  // every chunk stands for one second
  c.audioBytes += p->size;
  if (p->size || found.usable) {
    ReadUserBlock(p, found.dataPos + found.size);
  } else {
    p->userBlock = nullptr;
    p->userBlockSize = 0;
  }
  ++c.audioCount;
  return p;
}

MediaPacket* AVIDec::ReadAudioInto(MediaPacket* packet) {
  if (!m_ctx || !packet || !packet->data) return nullptr;
  return avi_read_audio(&packet, false);
}

MediaPacket* AVIDec::ReadAudio(MediaPacket** packet) {
  if (!m_ctx || !packet) return nullptr;
  return avi_read_audio(packet, true);
}

MediaPacket* AVIDec::ReadAudioAlloc() {
  MediaPacket* packet = nullptr;
  return ReadAudio(&packet);
}

void AVIDec::FreeAudio(MediaPacket* packet) { FreeMediaPacket(packet); }

// ---- raw chunks ----

// Reads size bytes of chunk data behind the header at headerPos into the record, and with withTrailer
// the chunk's trailer behind them: {"RLOG", u32, u32 length} and the log behind a video chunk (after
// the 10 bytes passed over), {"USR1", u16 length} and the data behind an audio chunk. Where no trailer
// is taken, the trailer header's room behind the data is zeroed so that it cannot be mistaken for one.
bool AVIDec::ReadChunkData(AVIChunk* chunk, uint64_t headerPos, bool withTrailer, uint32_t id, uint32_t size) {
  chunk->id = id;
  chunk->size = size;
  if (!chunk->data) return true;
  const uint64_t data = headerPos + 8;
  // the data must fit a frame's buffer; the trailer has its own room behind it
  if (!FitsFile(data, size) || size > chunk->capacity || size > FrameBufferSize()) return false;
  if (!ReadFileAt(*m_file, data, chunk->data, size)) return false;
  if (!withTrailer) return true;
  uint8_t* behind = chunk->data + size;
  const uint32_t room = chunk->capacity - size;
  if (IsVideoId(id)) {
    uint8_t h[kRlogHeader];
    const bool taken = ReadFileAt(*m_file, data + size + kRlogSkip, h, sizeof h) && FourCC(h) == kIdRlog && Le32(h + 8) < kRlogMax &&
                       kRlogHeader + Le32(h + 8) <= room;
    if (taken) {
      std::memcpy(behind, h, sizeof h);
      return m_file->Read(behind + kRlogHeader, Le32(h + 8)) == Le32(h + 8) || Le32(h + 8) == 0;
    }
    std::memset(behind, 0, std::min(room, kRlogHeader));
  } else {
    uint8_t h[kUsr1Header];
    const bool taken = ReadFileAt(*m_file, data + size, h, sizeof h) && FourCC(h) == kIdUsr1 && Le16(h + 4) <= kUserPayloadMax &&
                       kUsr1Header + Le16(h + 4) <= room;
    if (taken) {
      std::memcpy(behind, h, sizeof h);
      return Le16(h + 4) == 0 || m_file->Read(behind + kUsr1Header, Le16(h + 4)) == Le16(h + 4);
    }
    std::memset(behind, 0, std::min(room, kUsr1Header));
  }
  return true;
}

AVIChunk* AVIDec::ReadChunk(AVIChunk** chunk, uint32_t entry) {
  if (!m_ctx || !chunk || entry >= m_ctx->index.size()) return nullptr;
  const AviIndexEntry& e = m_ctx->index[entry];
  if (!PassesRangeTest(e)) return nullptr;
  const uint64_t headerPos = ChunkHeaderPos(e);
  uint8_t header[8];
  if (!ReadFileAt(*m_file, headerPos, header, sizeof header)) return nullptr;
  const uint32_t id = FourCC(header);
  if (!IsDataId(id)) return nullptr;
  const uint32_t size = Le32(header + 4);
  const uint32_t capacity = FrameBufferSize() + kTrailerRoom;
  if (!*chunk && (!FitsFile(headerPos + 8, size) || size > FrameBufferSize())) return nullptr;
  if (!*chunk && !(*chunk = MakeChunk(capacity))) return nullptr;
  return ReadChunkData(*chunk, headerPos, true, id, size) ? *chunk : nullptr;
}

AVIChunk* AVIDec::ReadNextChunk(AVIChunk** chunk) {
  if (!m_ctx || !chunk) return nullptr;
  AVIReadCtx& c = *m_ctx;
  uint32_t id = 0;
  uint64_t headerPos = 0;
  uint32_t size = 0;
  bool empty = false;
  bool found = false;
  if (!c.index.empty() && c.totalFrames != 0) {
    while (!found && c.chunkCursor < c.index.size()) {
      const AviIndexEntry& e = c.index[c.chunkCursor++];
      if (!PassesRangeTest(e)) {
        // consumed, and delivered as an empty chunk with the entry's id
        id = e.id;
        empty = found = true;
        break;
      }
      headerPos = ChunkHeaderPos(e);
      uint8_t header[8];
      if (!ReadFileAt(*m_file, headerPos, header, sizeof header) || !IsDataId(FourCC(header))) continue;
      id = FourCC(header);
      size = Le32(header + 4);
      found = true;
    }
  } else {
    Found f;
    found = WalkMovie(&c.chunkPos, kAnyDataChunk, 0, &id, &f);
    headerPos = f.dataPos - 8;
    size = f.size;
  }
  if (!found) return nullptr;
  const uint32_t capacity = FrameBufferSize() + kTrailerRoom;
  if (!*chunk && !(*chunk = MakeChunk(capacity))) return nullptr;
  AVIChunk* record = *chunk;
  if (empty || !ReadChunkData(record, headerPos, false, id, size)) {
    // a chunk that does not fit the file or the record comes back empty, like a failed entry
    record->id = id;
    record->size = 0;
  }
  if (IsVideoId(id)) ++c.frameNumber;
  if (id == kIdAudio) ++c.audioCount;
  return record;
}

void AVIDec::FreeChunk(AVIChunk* chunk) {
  if (!chunk) return;
  std::free(chunk->data);
  delete chunk;
}

// ---- seeking ----

int32_t AVIDec::SeekVideo(uint32_t target, uint32_t) { return Seek(target, false); }
int32_t AVIDec::SeekVideoSync(uint32_t target) { return Seek(target, true); }

int32_t AVIDec::Seek(uint32_t target, bool sync) {
  if (!m_ctx) return -1;
  AVIReadCtx& c = *m_ctx;
  if (target >= c.totalFrames && c.totalFrames != 0) return -1;
  ResetReadingState();
  if (!c.hasIndex || c.totalFrames == 0) return -1;
  if (c.index.empty()) return 0;
  const uint32_t fps = GetFps();

  int64_t candidate = -1;  // entry number
  uint32_t candidateFrame = 0;
  bool audioCame = false;
  bool reached = false;
  uint32_t v = 0;  // number of the video entry at hand
  for (uint32_t n = 0; n < c.index.size(); ++n) {
    const AviIndexEntry& e = c.index[n];
    if (IsVideoId(e.id)) {
      if (candidate < 0 || audioCame) {
        candidate = n;
        candidateFrame = v;
        audioCame = false;
      }
      if (v >= target) reached = true;
      if ((v == target && !sync) || static_cast<uint64_t>(v) > static_cast<uint64_t>(target) + kIndexSeekLookAhead) {
        candidate = n;
        candidateFrame = v;
        break;
      }
      ++v;
    } else if (e.id == kIdAudio) {
      c.audioBytes += e.size;
      c.audioPos = ChunkHeaderPos(e);
      c.audioCursor = n;
      audioCame = true;
      if (reached) break;
      ++c.audioCount;
    } else {
      KRB_TRACE("AVIDec::SeekVideo data error index %d \n", static_cast<int>(n));
    }
  }
  if (candidate >= 0) {
    c.frameNumber = candidateFrame;
    c.videoPos = c.chunkPos = ChunkHeaderPos(c.index[candidate]);
    c.audioCursor = c.videoCursor = c.chunkCursor = static_cast<uint32_t>(candidate);
  }
  if (sync) AlignAudio(fps);
  return static_cast<int32_t>(c.frameNumber);
}

// Shifts the video time stamps by whole frames so that video and audio time meet at a whole second.
void AVIDec::AlignAudio(uint32_t fps) {
  AVIReadCtx& c = *m_ctx;
  uint32_t s = c.frameNumber / fps;
  if (c.audioCount == s && c.frameNumber % fps == 0) return;
  if (c.frameNumber % fps != 0) {
    c.dummyFrames = fps - c.frameNumber % fps;
    ++s;
    KRB_TRACE("AVIDec::SeekVideo - Add dummy frames %d \n", static_cast<int>(c.dummyFrames));
  }
  if (c.audioCount != s) {
    KRB_TRACE("AVIDec::SeekVideo - audio data does not match video data, video frames %d, time %d , audio count %d \n",
              static_cast<int>(c.frameNumber), static_cast<int>(s), static_cast<int>(c.audioCount));
  }
  if (c.audioCount < s) {
    KRB_TRACE("AVIDec::SeekVideo - update audio from %d to %d \n", static_cast<int>(c.audioCount), static_cast<int>(s));
    c.audioCount = s;
  } else if (c.audioCount > s) {
    c.dummyFrames += (c.audioCount - s) * fps;
    KRB_TRACE("AVIDec::SeekVideo - Add dummy frames %d again \n", static_cast<int>(c.dummyFrames));
  }
}

// ---- queries ----

const VideoFormat* AVIDec::GetVideoFormat() { return m_ctx ? &m_ctx->video : nullptr; }

const AudioFormat* AVIDec::GetAudioFormat() {
  return m_ctx && m_ctx->audio.code != kAudioNone ? &m_ctx->audio : nullptr;
}

const WaveFormat* AVIDec::GetStreamInfo() { return m_ctx ? &m_ctx->audioStreamFormat : nullptr; }

int64_t AVIDec::GetDuration() { return m_ctx ? static_cast<int64_t>(m_ctx->microSecPerFrame) * 1000 : 0; }

uint32_t AVIDec::GetFps() {
  if (!m_ctx || m_ctx->videoHeader.scale == 0) return 0;
  return m_ctx->videoHeader.rate / m_ctx->videoHeader.scale;
}

uint32_t AVIDec::GetFrameCount() { return m_ctx ? m_ctx->totalFrames : 0; }

int64_t AVIDec::GetCurrentTime() {
  return m_ctx ? static_cast<int64_t>(m_ctx->frameNumber) * m_ctx->microSecPerFrame * 1000 : 0;
}

uint32_t AVIDec::GetCurrentFrame() { return m_ctx ? m_ctx->frameNumber : 0; }
