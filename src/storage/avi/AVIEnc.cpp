#include "storage/avi/AVIEnc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "platform/Trace.h"
#include "storage/avi/FourCC.h"
#include "storage/cipher/AVIDecCrypt.h"
#include "storage/cipher/CryptoI.h"

namespace {

constexpr uint32_t kVideoIndexFlags = 0x12;
constexpr uint32_t kAviFlagHasIndex = 0x10;
constexpr uint32_t kMainListBytes = 88;
constexpr uint32_t kVideoListBytes = 116;
constexpr uint32_t kAudioListBytes = 92;
constexpr uint32_t kOdmlListBytes = 24;
constexpr uint32_t kMovieHeaderBytes = 12;
constexpr uint32_t kPartHeaderBytes = 24;
constexpr uint32_t kIndexGrowth = 256;

class Out {
 public:
  explicit Out(std::vector<uint8_t>& v) : v_(v) {}
  Out& U16(uint32_t x) {
    v_.push_back(uint8_t(x));
    v_.push_back(uint8_t(x >> 8));
    return *this;
  }
  Out& U32(uint32_t x) { return U16(x & 0xFFFF).U16(x >> 16); }
  Out& Id(const char (&s)[5]) { return Id(FourCC(s)); }
  Out& Id(uint32_t id) {
    v_.resize(v_.size() + 4);
    PutFourCC(&v_[v_.size() - 4], id);
    return *this;
  }
  Out& Chars(const char* s) {
    v_.insert(v_.end(), s, s + 4);
    return *this;
  }
  Out& Zeros(size_t n) {
    v_.insert(v_.end(), n, 0);
    return *this;
  }

 private:
  std::vector<uint8_t>& v_;
};


}  // namespace

struct AVIEnc::AVIWriteCtx {
  std::string fileName;
  VideoFormat video{};
  AudioFormat audio{};
  AVIEncCodec codec{};
  uint32_t framesPerSecond = 0;
  uint32_t usecPerFrame = 0;
  uint32_t totalFrames = 0;   // of the first part, dummy frames included
  uint32_t audioBytes = 0;    // of the first part
  uint32_t headerBytes = 0;
  uint32_t movieListSize = 0;
  uint32_t partsStarted = 0;
  uint32_t partFrames = 0;
  int64_t partStart = 0;
  uint32_t partBytes = 0;
  uint32_t allFrames = 0;
  std::vector<IndexEntry> index;
  int64_t nextChunk = 0;  // file positions are 64-bit; only the on-disk fields are 32-bit
  uint32_t indexBytes = 0;
  bool finished = false;

  bool HasVideo() const { return video.code != 0; }
  bool HasAudio() const { return audio.code != 0; }
  uint32_t Channels() const { return IsStereoAudio(audio.code) ? 2 : 1; }
  uint32_t Bits() const { return Is16BitAudio(audio.code) ? 16 : 8; }
  uint32_t BlockAlign() const { return Channels() * Bits() / 8; }
  uint32_t AudioBytesPerSecond() const { return Channels() * Bits() * audio.sampleRate / 8; }
};

AVIEnc::AVIEnc(FileIOInstance* file, uint32_t partLimit) : file_(file), partLimit_(partLimit) {}

AVIEnc::~AVIEnc() {
  if (IsOpen()) Close();
  volatile char* p = option_.key;
  for (size_t i = 0; i < sizeof option_.key; ++i) p[i] = 0;
}

void AVIEnc::Fail(const char* what) {
  fprintf(stderr, "%s %s: %s\n", what, ctx_->fileName.c_str(), strerror(errno));
}

bool AVIEnc::WriteBlock(const void* data, uint32_t size) {
  if (size == 0) return true;
  return file_->Write(data, size) == static_cast<int32_t>(size);
}

int AVIEnc::Open(const std::string& fileName, uint32_t, const VideoFormat& video, const AVIEncCodec& codec,
                 uint32_t framesPerSecond, const AudioFormat& audio, uint32_t, const AVIEncOption* option) {
  if (IsOpen()) Close();
  if (fileName.empty()) {
    KRB_TRACE("AVIEnc::avi_open_write - Filename is NULL \n");
    return 1;
  }
  if (file_ == nullptr) return 1;
  // The frame period divides by the frame rate.
  if (video.code != 0 && framesPerSecond == 0) {
    KRB_TRACE("AVIEnc::avi_open_write - frame rate is 0 \n");
    return 1;
  }
  if (video.code > kVideoHighestCode || audio.code > kAudioHighestCode) {
    KRB_TRACE("AVIEnc::avi_open_write - unknown stream codes %u, %u \n", video.code, audio.code);
    return 1;
  }
  option_ = option ? *option : AVIEncOption{};
  if (option_.cipherType != 0) {
    // A file asked to be enciphered is never written plain: refuse a cipher or key that cannot work.
    const size_t keyLen = strnlen(option_.key, sizeof option_.key);
    if (option_.cipherType != 1 || keyLen == 0 || keyLen >= sizeof option_.key) {
      KRB_TRACE("AVIEnc::avi_open_write - cipher %u or its key is not usable \n", option_.cipherType);
      option_ = AVIEncOption{};
      return 1;
    }
  }

  ctx_.reset(new (std::nothrow) AVIWriteCtx());
  if (!ctx_) {
    KRB_TRACE("AVIEnc::avi_open_write - malloc memory failed \n");
    return 1;
  }
  AVIWriteCtx& c = *ctx_;
  c.fileName = fileName;
  if (c.fileName.size() > kMaxNameChars) c.fileName.resize(kMaxNameChars);
  c.video = video;
  c.audio = audio;
  c.codec = codec;
  c.framesPerSecond = framesPerSecond;
  c.index.reserve(kIndexGrowth);

  if (file_->Open(fileName, "w+b") == 0) {
    const std::string& name = fileName;
    const int err = errno;
    fprintf(stderr, "open %s: %s\n", name.c_str(), strerror(err));
    KRB_TRACE("AVIEnc::avi_open_write - Open %s failed: %s \n", name.c_str(), strerror(err));
    ctx_.reset();
    return 1;
  }
  // The frame period stands in the main header with or without video; a rate of 0 leaves it 0.
  if (framesPerSecond != 0) c.usecPerFrame = 1000000 / framesPerSecond;
  c.headerBytes = kMainListBytes + (c.HasVideo() ? kVideoListBytes + kOdmlListBytes : 0) +
                  (c.HasAudio() ? kAudioListBytes : 0);
  c.movieListSize = 4;
  c.nextChunk = c.headerBytes + kMovieHeaderBytes;

  const std::vector<uint8_t> head = HeaderBlock(false);
  if (!WriteBlock(head.data(), static_cast<uint32_t>(head.size())) || RewriteHeaders() != 0) {
    const std::string& name = fileName;
    const int err = errno;
    fprintf(stderr, "write %s: %s\n", name.c_str(), strerror(err));
    KRB_TRACE("AVIEnc::avi_open_write - Write %s failed: %s \n", name.c_str(), strerror(err));
    file_->Close();
    ctx_.reset();
    return 1;
  }
  return 0;
}

// The whole header block as it stands: main list, stream lists, OpenDML list, movie-list header.
std::vector<uint8_t> AVIEnc::HeaderBlock(bool shifted) const {
  const AVIWriteCtx& c = *ctx_;
  std::vector<uint8_t> v;
  v.reserve(c.headerBytes + kMovieHeaderBytes);
  Out o(v);
  const uint32_t riffSize = c.headerBytes + c.movieListSize + c.indexBytes;
  const uint8_t shift = shifted ? uint8_t(option_.cipherType | kCipherShift) : 0;
  for (char ch : {'R', 'I', 'F', 'F'}) v.push_back(uint8_t(uint8_t(ch) + shift));
  o.U32(riffSize).Id("AVI ").Id("LIST").U32(c.headerBytes - 20).Id("hdrl").Id("avih").U32(56);
  const uint32_t maxBytesPerSecond =
      (c.codec.bytesPerPixel * c.framesPerSecond) / 1000 + (c.HasAudio() ? c.AudioBytesPerSecond() : 0);
  o.U32(c.usecPerFrame).U32(maxBytesPerSecond).U32(0).U32(c.indexBytes ? kAviFlagHasIndex : 0);
  o.U32(c.totalFrames).U32(0).U32((c.HasVideo() ? 1 : 0) + (c.HasAudio() ? 1 : 0)).U32(0);
  o.U32(c.HasVideo() ? c.video.width : 0).U32(c.HasVideo() ? c.video.height : 0).Zeros(16);

  if (c.HasVideo()) {
    o.Id("LIST").U32(108).Id("strl").Id("strh").U32(48);
    o.Id("vids").Chars(c.codec.fccHandler).U32(0).U32(0).U32(0).U32(c.usecPerFrame).U32(1000000).U32(0);
    o.U32(c.totalFrames).U32(0).U32(0).U32(0);
    o.Id("strf").U32(40).U32(40).U32(c.video.width).U32(c.video.height).U16(1);
    o.U16(c.video.code == kVideoRgb15 ? 16 : 24).Chars(c.codec.compression);
    o.U32(c.codec.bytesPerPixel * c.video.width * c.video.height).Zeros(16);
  }
  if (c.HasAudio()) {
    const uint32_t align = c.BlockAlign();
    o.Id("LIST").U32(84).Id("strl").Id("strh").U32(48);
    o.Id("auds").U32(0).U32(0).U32(0).U32(0).U32(align).U32(c.AudioBytesPerSecond()).U32(0);
    o.U32(c.audioBytes / align).U32(0).U32(0).U32(align);
    o.Id("strf").U32(16).U16(1).U16(c.Channels()).U32(c.audio.sampleRate).U32(c.AudioBytesPerSecond());
    o.U16(align).U16(c.Bits());
  }
  if (c.HasVideo()) o.Id("LIST").U32(16).Id("odml").Id("dmlh").U32(4).U32(c.allFrames);
  o.Id("LIST").U32(c.movieListSize).Id("movi");
  return v;
}

int AVIEnc::RewriteHeaders() {
  AVIWriteCtx& c = *ctx_;
  const bool encipher = !c.index.empty() && option_.cipherType == 1;
  const int64_t back = file_->Tell();
  const std::vector<uint8_t> head = HeaderBlock(encipher);
  int result = 0;
  if (file_->Seek(0, kSeekSet) != 0 || !WriteBlock(head.data(), static_cast<uint32_t>(head.size()))) result = -1;
  if (result == 0 && encipher && !Encipher()) result = -1;
  if (file_->Seek(back, kSeekSet) != back) result = -1;
  return result;
}

// Enciphers the 320 bytes behind the magic and the RIFF size in place and appends the "cryp" chunk
// with the check block, the cipher type and the hint.
bool AVIEnc::Encipher() {
  const uint32_t d = option_.cipherType | kCipherShift;
  const uint32_t length = 64 * ((d >> 2) & 7);
  if (!file_->SetCrypto(static_cast<int32_t>(option_.cipherType), option_.key) || file_->GetCrypto() == nullptr)
    return false;
  if (file_->EncryptRange(8, length, 0) != static_cast<int32_t>(length)) return false;

  // The check block: 8 random bytes and their complement, enciphered together. No reader examines
  // it; the complement lets a tool tell a right key from a wrong one.
  uint8_t check[16];
  std::random_device rd;
  for (int i = 0; i < 8; i += 4) {
    const uint32_t r = rd();
    memcpy(check + i, &r, 4);
  }
  for (int i = 0; i < 8; ++i) check[8 + i] = uint8_t(~check[i]);
  CryptoI* cipher = file_->GetCrypto();
  cipher->ReKey();
  if (cipher->Encrypt(check, sizeof check, check) != sizeof check) return false;

  std::vector<uint8_t> cryp;
  Out o(cryp);
  o.Id("cryp").U32(kCrypChunkUsedBytes);
  cryp.insert(cryp.end(), check, check + sizeof check);
  o.U32(option_.cipherType);
  for (char16_t ch : option_.hint) o.U16(ch);
  return file_->Seek(0, kSeekEnd) >= 0 && WriteBlock(cryp.data(), static_cast<uint32_t>(cryp.size()));
}

bool AVIEnc::WriteChunk(uint32_t id, const uint8_t* data, uint32_t size, uint32_t pad, const uint8_t* trailer,
                        uint32_t trailerSize) {
  std::vector<uint8_t> head;
  Out(head).Id(id).U32(size + pad);
  static const uint8_t kZeros[4] = {};
  bool ok = WriteBlock(head.data(), 8) && (size == 0 || WriteBlock(data, size)) && WriteBlock(kZeros, pad) &&
            (trailerSize == 0 || WriteBlock(trailer, trailerSize));
  if (!ok) {
    Fail("write");
    file_->Seek(ctx_->nextChunk, kSeekSet);  // the next chunk overwrites what this one left
  }
  return ok;
}

int AVIEnc::WriteVideo(const MediaFrame* frame) {
  if (!IsOpen() || frame == nullptr) return -1;
  AVIWriteCtx& c = *ctx_;
  // Only compressed frames can be written; an empty chunk in their place would be a lost frame
  // reported as written.
  if (!IsCompressedVideo(frame->format.code) || (frame->size != 0 && frame->data == nullptr)) return -1;
  const uint32_t size4 = (frame->size + 3) & ~3u;
  if (size4 < frame->size || !FitsPart(uint64_t(size4) + 8)) return -1;
  if (!WriteChunk(kIdVideoDb, frame->data, frame->size, size4 - frame->size, nullptr, 0)) return -1;

  c.allFrames++;
  if (c.partsStarted == 0) {
    c.index.push_back({kIdVideoDb, kVideoIndexFlags, uint32_t(c.nextChunk - (c.headerBytes + 8)), size4});
    c.movieListSize += size4 + 8;
    c.totalFrames++;
  } else {
    c.partBytes += size4 + 8;
    c.partFrames++;
  }
  c.nextChunk += int64_t(size4) + 8;
  const uint32_t count = c.partsStarted == 0 ? c.movieListSize : c.partBytes;
  if (count > partLimit_ && !StartPart()) return -1;
  return 0;
}

int AVIEnc::WriteAudio(const MediaPacket* packet) {
  if (!IsOpen() || packet == nullptr || (packet->size != 0 && packet->data == nullptr)) return -1;
  AVIWriteCtx& c = *ctx_;
  // The user block is written as the caller gives it: the save job hands in the "USR1" trailer bytes.
  const uint32_t trailer = packet->userBlock ? packet->userBlockSize : 0;
  // Audio never starts a new part, so a run of audio could carry the part past what its 32-bit sizes
  // can count: such a block is refused.
  if (!FitsPart(uint64_t(packet->size) + 8 + trailer)) return -1;
  if (!WriteChunk(kIdAudio, packet->data, packet->size, 0, packet->userBlock, trailer)) return -1;
  const uint32_t bytes = packet->size + 8 + trailer;
  if (c.partsStarted == 0) {
    c.index.push_back({kIdAudio, 0, uint32_t(c.nextChunk - (c.headerBytes + 8)), packet->size});
    c.movieListSize += bytes;
    c.audioBytes += packet->size;
  } else {
    c.partBytes += bytes;
  }
  c.nextChunk += bytes;
  return 0;
}

// The sizes that count the current part stay within 32 bits with bytes more in it: in the first part
// the RIFF size (headers, movie list and the index that will follow, one entry more), in a later part
// its RIFF size (part bytes + 16).
bool AVIEnc::FitsPart(uint64_t bytes) const {
  const AVIWriteCtx& c = *ctx_;
  if (c.partsStarted > 0) return uint64_t(c.partBytes) + bytes + 16 <= UINT32_MAX;
  const uint64_t index = 8 + 16 * (uint64_t(c.index.size()) + 1);
  return uint64_t(c.headerBytes) + c.movieListSize + bytes + index <= UINT32_MAX;
}

int AVIEnc::WriteDummyVideo() {
  if (!IsOpen()) return -1;
  AVIWriteCtx& c = *ctx_;
  auto last = std::find_if(c.index.rbegin(), c.index.rend(), [](const IndexEntry& e) { return e.id == kIdVideoDb; });
  if (last == c.index.rend()) return -1;
  c.allFrames++;
  if (c.partsStarted == 0) {
    c.index.push_back(*last);  // the same chunk again: the frame is shown once more
    c.totalFrames++;
  } else {
    c.partFrames++;  // parts have no index in which a frame could be repeated
  }
  return 0;
}

// A part's header: with final sizes when it is left, sizes 0 while it is being written.
bool AVIEnc::WritePartHeader(bool final) {
  const uint32_t partBytes = ctx_->partBytes;
  std::vector<uint8_t> v;
  Out o(v);
  o.Id("RIFF").U32(final ? partBytes + 16 : 0).Id("AVIX").Id("LIST").U32(final ? partBytes + 4 : 0).Id("movi");
  if (WriteBlock(v.data(), static_cast<uint32_t>(v.size()))) return true;
  Fail("write");
  return false;
}

bool AVIEnc::StartPart() {
  AVIWriteCtx& c = *ctx_;
  if (c.partsStarted > 0) {
    const int64_t here = file_->Tell();
    if (file_->Seek(c.partStart, kSeekSet) != c.partStart || !WritePartHeader(true) ||
        file_->Seek(here, kSeekSet) != here)
      return false;
  }
  c.partStart = c.nextChunk;
  c.partsStarted++;
  c.partBytes = 0;
  c.partFrames = 0;
  if (!WritePartHeader(false)) return false;
  c.nextChunk += kPartHeaderBytes;
  return true;
}

int AVIEnc::Finish() {
  if (!IsOpen()) return -1;
  AVIWriteCtx& c = *ctx_;
  if (!c.HasVideo() || c.finished) return 0;
  c.finished = true;
  if (c.partsStarted > 0) {
    const int64_t here = file_->Tell();
    if (file_->Seek(c.partStart, kSeekSet) != c.partStart || !WritePartHeader(true) ||
        file_->Seek(here, kSeekSet) != here)
      return -1;
    return 0;
  }
  std::vector<uint8_t> v;
  v.reserve(8 + 16 * c.index.size());
  Out o(v);
  o.Id("idx1").U32(uint32_t(16 * c.index.size()));
  for (const IndexEntry& e : c.index) o.Id(e.id).U32(e.flags).U32(e.offset).U32(e.size);
  if (!WriteBlock(v.data(), 8) || !WriteBlock(v.data() + 8, uint32_t(v.size() - 8))) {
    Fail("write");
    return -1;
  }
  c.indexBytes = uint32_t(v.size());
  c.nextChunk += v.size();
  return 0;
}

int AVIEnc::Close() {
  if (!IsOpen()) return 0;
  int result = RewriteHeaders();
  if (result != 0) Fail("write");
  // a file whose last bytes could not be flushed is not written
  if (file_->Close() != 0) result = -1;
  ctx_.reset();
  return result;
}
