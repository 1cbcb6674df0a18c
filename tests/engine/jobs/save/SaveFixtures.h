// The save job's tests: a job host over the recordings of a card image (the card file system and a
// card codec, as the player's side-data codec opens them), and the saved files read back apart from
// the writer: their top-level chunks walked here, their movie data through the AVI reader, the CLI
// tools' verdict.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../../storage/CardFileSystemSession.h"
#include "../../video/JpegSamples.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/save/SaveGroupWriter.h"
#include "engine/jobs/save/SaveJobHost.h"
#include "fixtures/CardImageBuilder.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/SparseImage.h"
#include "fixtures/TempDir.h"
#include "platform/TimeZone.h"
#include "storage/avi/FourCC.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZCardAVICodec.h"

namespace savetest {

// What the job told the window, in order: "started", "progress", "finished", or "box: <text>".
using Events = std::vector<std::string>;

// List entry i is the card's recording PICT<i+1>, opened in one card codec as the player's side-data
// codec would be.
class CardSaveHost : public SaveJobHost {
 public:
  explicit CardSaveHost(int recordings, uint32_t option = kSaveWholeFrame) : recordings_(recordings), option_(option) {}

  std::optional<Recording> OpenRecording(uint64_t index) override {
    if (index >= static_cast<uint64_t>(recordings_)) return std::nullopt;
    codec_.Close();
    char name[32];
    std::snprintf(name, sizeof name, "PICT%04uAVI", static_cast<unsigned>(index + 1));
    if (codec_.Open(name, true) != 0) return std::nullopt;
    return Recording{&codec_, &codec_};
  }
  bool IsStopRequested() override { return stop.load(); }
  bool SourceLost() override { return lost.load(); }
  void Post(uint32_t message) override {
    events.push_back(message == WM_JOB_STARTED    ? "started"
                     : message == WM_JOB_PROGRESS ? "progress"
                     : message == WM_JOB_FINISHED ? "finished"
                                                  : "message " + std::to_string(message));
    if (message == WM_JOB_PROGRESS) ++progress;
    if (onPost) onPost(message);
  }
  uint32_t JobOption() override { return option_; }
  void ShowMessage(const std::string& text) override { events.push_back("box: " + text); }

  std::atomic<bool> stop{false};
  std::atomic<bool> lost{false};  // the card read from has gone
  Events events;
  int progress = 0;
  std::function<void(uint32_t)> onPost;

 private:
  int recordings_;
  uint32_t option_;
  PZCardAVICodec codec_;
};

// A recording as the recorder writes it: IMA ADPCM sound, the given size, five frames a second.
inline fixtures::CardRecordingSpec Recording(int width, int height, int seconds = 2, int fps = 5) {
  fixtures::CardRecordingSpec r;
  r.width = width;
  r.height = height;
  r.fps = fps;
  r.seconds = seconds;
  r.adpcm = true;
  return r;
}

// A card image holding the recordings in its first slots, selected in the card file system.
class SaveOnCard : public ::testing::Test {
 protected:
  void SetUp() override { g_nAltHeaderWord = kOwnerId; }
  void TearDown() override { g_nAltHeaderWord = 0; }

  void Build(std::vector<fixtures::CardRecordingSpec> recordings) {
    // one minute apart, as the recorder starts them
    for (size_t k = 0; k < recordings.size(); ++k) recordings[k].date[4] = static_cast<uint8_t>(k);
    fixtures::CardImageSpec spec;
    spec.recordings = recordings;
    layout = fixtures::BuildCardImage(image, spec, &infos);
    cards = std::make_unique<fixtures::ScopedCardImages>(std::vector<std::string>{image});
    ASSERT_EQ(session.fs.Init('D', 1), 0);
  }

  // The recorded data of chunk n (an index entry) of the card's recording in slot.
  std::vector<uint8_t> RecordedChunk(int slot, uint32_t n) {
    PZCardAVICodec codec;
    char name[32];
    std::snprintf(name, sizeof name, "PICT%04dAVI", slot + 1);
    std::vector<uint8_t> out;
    AVIChunk* chunk = nullptr;
    if (codec.Open(name, true) == 0 && codec.ReadChunk(&chunk, n)) out.assign(chunk->data, chunk->data + chunk->size);
    codec.FreeChunk(chunk);
    return out;
  }

  std::string Out(const std::string& name) const { return dir.File(name); }

  platform::ScopedTimeZone zone{"UTC0"};
  fixtures::TempDir dir;
  std::string image = dir.File("card.img");
  fixtures::CardLayout layout;
  std::vector<fixtures::CardRecordingInfo> infos;
  std::unique_ptr<fixtures::ScopedCardImages> cards;
  CardFileSystemSession session;
};

// The id of the header chunk of files whose recordings carry the owner id (and begin with "QIFF").
inline std::string OwnerHeaderId() {
  return {'p', 'z', char('h' + (kOwnerId >> 8)), char('1' + (kOwnerId & 0xFF))};
}

// A saved file read back: its top-level chunks walked here by their sizes, its movie data and
// recorder data through the readers.
struct SavedFile {
  struct TopChunk {
    std::string id;
    size_t offset = 0;  // of the chunk's data
    uint32_t size = 0;
  };

  explicit SavedFile(const std::string& file) : path(file), bytes(jpegtest::ReadBytes(file)) {
    for (size_t at = 0; at + 8 <= bytes.size();) {
      const uint32_t size = Le32(at + 4);
      top.push_back({std::string(bytes.begin() + at, bytes.begin() + at + 4), at + 8, size});
      at += 8 + static_cast<size_t>(size);
    }
    opened = reader.Open(file, true) == 0;
  }

  uint32_t Le32(size_t at) const {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  }
  const TopChunk* Find(const std::string& id) const {
    for (const TopChunk& c : top)
      if (c.id == id) return &c;
    return nullptr;
  }
  std::vector<std::string> TopIds() const {
    std::vector<std::string> ids;
    for (const TopChunk& c : top) ids.push_back(c.id);
    return ids;
  }
  std::vector<uint8_t> TopData(const std::string& id) const {
    const TopChunk* c = Find(id);
    return c ? std::vector<uint8_t>(bytes.begin() + c->offset, bytes.begin() + c->offset + c->size) : std::vector<uint8_t>{};
  }
  const AVIReadCtx& Ctx() { return *reader.GetReadCtx(); }
  // The data of index entry n, trailer bytes left out.
  std::vector<uint8_t> Chunk(uint32_t n) {
    std::vector<uint8_t> out;
    AVIChunk* chunk = nullptr;
    if (reader.ReadChunk(&chunk, n)) out.assign(chunk->data, chunk->data + chunk->size);
    reader.FreeChunk(chunk);
    return out;
  }
  // The index entries of one kind, in order.
  std::vector<uint32_t> Entries(uint32_t id) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < Ctx().index.size(); ++n)
      if (Ctx().index[n].id == id) out.push_back(n);
    return out;
  }
  // The video frames in index order, decoded by libjpeg.
  jpegtest::RgbImage Frame(size_t k) { return jpegtest::DecodeRgb(Chunk(Entries(kIdVideoDb).at(k))); }

  std::string path;
  std::vector<uint8_t> bytes;
  std::vector<TopChunk> top;
  PZAVICodec reader;
  bool opened = false;
};

// ffprobe's and ffmpeg's verdict: both read the whole file without a word on their error stream.
inline std::string ToolComplaints(const std::string& path) {
  return jpegtest::RunCommand("ffprobe -v error -show_streams '" + path + "' 2>&1 >/dev/null; ffmpeg -nostdin -v error -i '" +
                              path + "' -f null - 2>&1");
}

// One entry of the video stream as ffprobe reads it from the headers.
inline std::string ProbedVideo(const std::string& path, const std::string& entries) {
  std::string out = jpegtest::RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=" + entries +
                                         " -of csv=p=0 '" + path + "'");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

using fixtures::FileSizeLimit;

}  // namespace savetest
