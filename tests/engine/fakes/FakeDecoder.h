// A decoder of made-up recordings for the player's tests. Recordings are described (frame count, fps,
// frame period, picture, frame sizes, audio chunks, user blocks) and registered by name in a
// FakeLibrary that several decoders share, as the player's two decoders share the files of a play
// list; each can also be made to fail: refuse to open, carry other video than Motion-JPEG, end early,
// deliver a frame larger than the buffer it was given.
//
// The data follow the recorder's layout: one audio chunk behind every second of frames, video frame n
// at n frame periods, audio chunk k at k seconds; seeks land as the AVI reader's do on such a file.
// Every frame's bytes carry the recording's id and the frame's number, so a test can check that what
// reaches a hook is the frame it claims to be.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "storage/avi/MediaDecoderInstance.h"

namespace fakes {

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

struct FakeRecording {
  uint32_t id = 1;  // stamped into every frame and chunk
  uint32_t frames = 40;
  uint32_t fps = 20;
  int64_t durationNs = -1;  // one frame period; -1: whole microseconds of 1 / fps, as an AVI file holds it
  uint32_t videoCode = kVideoMjpeg;
  uint32_t width = 64, height = 48;
  // bytes of frame n; the default keeps frames small and of varying size
  std::function<uint32_t(uint32_t)> frameSize = [](uint32_t n) { return 200 + (n * 37) % 300; };

  // audio: one chunk behind every second of frames
  bool audio = false;
  WaveFormat wave{1, 1, 8000, 16000, 2, 16};
  uint32_t chunkSize = 16000;  // one second of 8000 Hz 16-bit mono
  uint32_t userBlockEvery = 0;  // a user block of 20 bytes behind every n-th chunk (0: none)
  uint32_t audioChunks = kNoLimit;  // fewer chunks than seconds of video (kNoLimit: one a second)

  // failures
  bool openFails = false;
  uint32_t videoEndsAfter = kNoLimit;  // frames delivered before the video stream ends early
  uint32_t oversizedFrame = kNoLimit;  // this frame claims more bytes than its buffer holds
  uint32_t oversizedChunk = kNoLimit;  // this chunk claims more bytes than its buffer holds

  // Called on the reading thread with each frame's number before the frame is handed back, so that a
  // test can hold the reader at a frame of its choice (none: reads go on at once).
  std::function<void(uint32_t)> beforeFrame;

  int64_t Duration() const { return durationNs >= 0 ? durationNs : (fps ? 1000000 / fps * 1000 : 0); }
  uint32_t Seconds() const { return fps ? (frames + fps - 1) / fps : 0; }
  uint32_t Chunks() const { return audio ? std::min(Seconds(), audioChunks) : 0; }
};

// What a frame's data must hold: the recording's id, the frame number, then a fill of both.
inline uint8_t FillByte(uint32_t id, uint32_t n) { return static_cast<uint8_t>(id * 31 + n); }

inline void StampFrame(uint8_t* data, uint32_t size, uint32_t id, uint32_t n) {
  uint8_t head[8];
  std::memcpy(head, &id, 4);
  std::memcpy(head + 4, &n, 4);
  std::memcpy(data, head, std::min<uint32_t>(size, 8));
  if (size > 8) std::memset(data + 8, FillByte(id, n), size - 8);
}

// True when the frame's bytes are those StampFrame wrote for (id, n).
inline bool FrameIntact(const uint8_t* data, uint32_t size, uint32_t id, uint32_t n) {
  std::vector<uint8_t> want(size);
  StampFrame(want.data(), size, id, n);
  return size == 0 || std::memcmp(data, want.data(), size) == 0;
}

class FakeLibrary {
 public:
  void Add(const std::string& name, const FakeRecording& r) {
    std::lock_guard<std::mutex> guard(lock_);
    recordings_[name] = r;
  }
  bool Find(const std::string& name, FakeRecording* r) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = recordings_.find(name);
    if (it == recordings_.end()) return false;
    *r = it->second;
    return true;
  }
  void NoteOpen(const std::string& name) {
    std::lock_guard<std::mutex> guard(lock_);
    opens_.push_back(name);
  }
  std::vector<std::string> Opens() {
    std::lock_guard<std::mutex> guard(lock_);
    return opens_;
  }

 private:
  std::mutex lock_;
  std::map<std::string, FakeRecording> recordings_;
  std::vector<std::string> opens_;
};

class FakeDecoder : public MediaDecoderInstance {
 public:
  explicit FakeDecoder(FakeLibrary* library) : library_(library) {}

  int Open(const std::string& name, bool) override {
    Close();
    FakeRecording r;
    library_->NoteOpen(name);
    if (!library_->Find(name, &r) || r.openFails) return 1;
    rec_ = r;
    open_ = true;
    name_ = name;
    format_ = VideoFormat{r.videoCode, r.width, r.height, 0};
    audioFormat_ = AudioFormat{r.audio ? kAudio16Mono : kAudioNone, r.wave.samplesPerSec};
    frame_ = audioCount_ = dummy_ = 0;
    return 0;
  }
  bool IsOpen() override { return open_; }
  void Close() override {
    open_ = false;
    name_.clear();
  }
  const VideoFormat* GetVideoFormat() override { return open_ ? &format_ : nullptr; }
  const AudioFormat* GetAudioFormat() override { return open_ && rec_.audio ? &audioFormat_ : nullptr; }
  const WaveFormat* GetStreamInfo() override { return open_ && rec_.audio ? &rec_.wave : nullptr; }
  AVIChunk* ReadNextChunk(AVIChunk**) override { return nullptr; }
  AVIChunk* ReadChunk(AVIChunk**, uint32_t) override { return nullptr; }
  void FreeChunk(AVIChunk*) override {}

  MediaFrame* ReadVideoInto(MediaFrame* frame, uint32_t skip) override {
    if (!open_ || !frame || !frame->data) return nullptr;
    return Deliver(frame, skip);
  }
  MediaFrame* ReadVideo(MediaFrame** frame, uint32_t skip) override {
    if (!open_ || !frame) return nullptr;
    const bool made = !*frame;
    if (made) *frame = MakeMediaFrame(format_, MaxFrame());
    MediaFrame* got = Deliver(*frame, skip);
    if (!got && made) {
      FreeVideo(*frame);
      *frame = nullptr;
    }
    return got;
  }
  MediaFrame* ReadVideoAlloc(uint32_t skip) override {
    MediaFrame* f = nullptr;
    return ReadVideo(&f, skip);
  }
  MediaFrame* ReadNextVideo(MediaFrame** frame) override { return ReadVideo(frame, 0); }

  MediaPacket* ReadAudioInto(MediaPacket* packet) override {
    if (!open_ || !packet || !packet->data || audioCount_ >= rec_.Chunks()) return nullptr;
    const uint32_t k = audioCount_++;
    const uint32_t room = packet->capacity;
    const bool oversized = k == rec_.oversizedChunk;
    packet->size = oversized ? room + 1 : rec_.chunkSize;
    const uint32_t written = std::min(packet->size, room);
    std::memset(packet->data, static_cast<int>(FillByte(rec_.id, k)), written);
    if (written >= 8) {
      std::memcpy(packet->data, &rec_.id, 4);
      std::memcpy(packet->data + 4, &k, 4);
    }
    packet->userBlock = nullptr;
    packet->userBlockSize = 0;
    if (!oversized && rec_.userBlockEvery && k % rec_.userBlockEvery == 0 && packet->size + 32 <= room) {
      packet->userBlock = packet->data + packet->size;
      packet->userBlockSize = 32;  // 12 of header, 20 of payload
      std::memset(packet->userBlock, 0xAB, 32);
      std::memcpy(packet->userBlock, &k, 4);
    }
    packet->reserved0 = 0;
    packet->timestamp = static_cast<int64_t>(k) * 1000000000;
    return packet;
  }
  MediaPacket* ReadAudio(MediaPacket** packet) override {
    if (!packet) return nullptr;
    if (!*packet) *packet = MakeMediaPacket(audioFormat_, rec_.chunkSize + kUserBlockRoom);
    return ReadAudioInto(*packet);
  }
  MediaPacket* ReadAudioAlloc() override {
    MediaPacket* p = nullptr;
    MediaPacket* got = ReadAudio(&p);
    if (!got) FreeAudio(p);
    return got;
  }
  void FreeVideo(MediaFrame* frame) override {
    if (frame && frame->refCount && --frame->refCount == 0 && frame->release) frame->release(frame);
  }
  void FreeAudio(MediaPacket* packet) override { FreeMediaPacket(packet); }

  int64_t GetDuration() override { return open_ ? rec_.Duration() : 0; }
  uint32_t GetFps() override { return open_ ? rec_.fps : 0; }
  uint32_t GetFrameCount() override { return open_ ? rec_.frames : 0; }

  int32_t SeekVideo(uint32_t target, uint32_t) override { return Seek(target, false); }
  int32_t SeekVideoSync(uint32_t target) override { return Seek(target, true); }
  int64_t GetCurrentTime() override { return open_ ? static_cast<int64_t>(frame_) * rec_.Duration() : 0; }
  uint32_t GetCurrentFrame() override { return open_ ? frame_ : 0; }
  const std::string& GetFileName() override { return name_; }

  // The skip counts the reads were asked for, in order (reads that delivered a frame).
  std::vector<uint32_t> Skips() {
    std::lock_guard<std::mutex> guard(log_);
    return skips_;
  }
  uint32_t Seeks() const { return seeks_.load(); }

 private:
  uint32_t MaxFrame() const { return std::max<uint32_t>(16, rec_.width * rec_.height * 3); }

  MediaFrame* Deliver(MediaFrame* f, uint32_t skip) {
    frame_ += skip;
    if (frame_ >= rec_.frames || frame_ >= rec_.videoEndsAfter) {
      frame_ = std::min(frame_, rec_.frames);
      return nullptr;
    }
    const uint32_t n = frame_++;
    if (rec_.beforeFrame) rec_.beforeFrame(n);
    const uint32_t room = f->capacity;
    f->format = format_;
    f->size = n == rec_.oversizedFrame ? room + 1 : std::min(rec_.frameSize(n), room);
    StampFrame(f->data, std::min(f->size, room), rec_.id, n);
    f->frameNumber = n;
    f->timestamp = static_cast<int64_t>(dummy_ + n) * rec_.Duration();
    f->flags = kFrameKey;
    f->reserved0 = 0;
    f->reserved2 = 0;
    {
      std::lock_guard<std::mutex> guard(log_);
      skips_.push_back(skip);
    }
    return f;
  }

  // As the AVI reader on a recorder's file: the plain seek lands on the target, the synchronised one
  // on the first frame of the target's second, the audio re-aligned to that second.
  int32_t Seek(uint32_t target, bool sync) {
    seeks_.fetch_add(1);
    if (!open_) return -1;
    if (rec_.frames && target >= rec_.frames) return -1;
    const uint32_t second = rec_.fps ? target / rec_.fps : 0;
    frame_ = sync ? second * rec_.fps : target;
    audioCount_ = second;
    dummy_ = 0;
    return static_cast<int32_t>(frame_);
  }

  FakeLibrary* library_;
  FakeRecording rec_;
  bool open_ = false;
  std::string name_;
  VideoFormat format_;
  AudioFormat audioFormat_;
  uint32_t frame_ = 0, audioCount_ = 0, dummy_ = 0;
  std::mutex log_;
  std::vector<uint32_t> skips_;
  std::atomic<uint32_t> seeks_{0};
};

}  // namespace fakes
