// krbinspect avi FILE: what the AVI reader reads from a recording file, as one JSON object. Each
// section below adds its keys; a further section is one more function in kSections.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "RecorderJson.h"
#include "platform/LittleEndian.h"
#include "storage/avi/AVIDec.h"
#include "storage/fileio/DiskFileIO.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/cipher/AVIDecCrypt.h"
#include "storage/cipher/PasswordList.h"
#include "storage/recorder/RecorderData.h"

namespace {

using Json = nlohmann::ordered_json;

std::string FourCCText(uint32_t id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(id >> (24 - 8 * i));
    s[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}

// The headers: magic, form, rate, declared frames, sizes and the stream codes.
void Headers(AVIDec& dec, Json& out) {
  const AVIReadCtx& c = *dec.GetReadCtx();
  const WaveFormat* wave = dec.GetStreamInfo();
  const AudioFormat* audio = dec.GetAudioFormat();
  out["magic"] = FourCCText(c.magic);
  out["form"] = FourCCText(c.formType);
  out["fps"] = dec.GetFps();
  out["frames"] = dec.GetFrameCount();
  out["width"] = dec.GetVideoFormat()->width;
  out["height"] = dec.GetVideoFormat()->height;
  out["video_codec"] = dec.GetVideoFormat()->code;
  out["audio_codec"] = audio ? audio->code : 0;
  // copies: the packed format record's fields may not be bound by reference
  const uint32_t channels = wave->channels, rate = wave->samplesPerSec, bits = wave->bitsPerSample;
  out["audio"] = {{"channels", channels}, {"rate", rate}, {"bits", bits}};
  out["index_entries"] = c.index.size();
}

// Everything the player would get, start to end: frames, audio chunks, time stamps and the user
// blocks behind the audio chunks.
void Streams(AVIDec& dec, Json& out) {
  dec.SeekVideo(0, 0);
  uint64_t videoRead = 0;
  int64_t first = -1, last = -1;
  MediaFrame* frame = nullptr;
  while (dec.ReadNextVideo(&frame)) {
    if (first < 0) first = frame->timestamp;
    last = frame->timestamp;
    ++videoRead;
  }
  dec.FreeVideo(frame);
  Json trailers = Json::array();
  uint64_t audioRead = 0;
  MediaPacket* packet = nullptr;
  while (dec.ReadAudio(&packet)) {
    if (packet->userBlockSize) {
      trailers.push_back({{"type", "USR1"}, {"audio_chunk", audioRead}, {"length", packet->userBlockSize - kUserBlockHeader}});
    }
    ++audioRead;
  }
  dec.FreeAudio(packet);
  out["video_read"] = videoRead;
  out["audio_read"] = audioRead;
  out["first_ns"] = first < 0 ? Json(nullptr) : Json(first);  // null: no frame was read
  out["last_ns"] = last < 0 ? Json(nullptr) : Json(last);
  out["trailers"] = trailers;
}

// The recorder logs behind video chunks, as the raw-chunk reader takes them through the index.
void RecorderLogs(AVIDec& dec, Json& out) {
  const AVIReadCtx& c = *dec.GetReadCtx();
  AVIChunk* chunk = nullptr;
  for (uint32_t n = 0; n < c.index.size(); ++n) {
    if (c.index[n].id != kIdVideoDb && c.index[n].id != kIdVideoDc) continue;
    if (!dec.ReadChunk(&chunk, n) || std::memcmp(chunk->data + chunk->size, "RLOG", 4) != 0) continue;
    const uint8_t* h = chunk->data + chunk->size;
    const uint32_t length = platform::Le32(h + 8);
    out["trailers"].push_back({{"type", "RLOG"}, {"index_entry", n}, {"length", length}});
  }
  dec.FreeChunk(chunk);
}

// The bytes between image-quality records: the record's own 22, or the 24 of a card's block, which a
// saved copy of card recordings carries unchanged (--iq-step).
size_t iqStep = pack_iq_info2::kSize;

// The frame number each record begins with: little-endian G-sensor samples, big-endian image quality.
Json RecordFrames(const uint8_t* data, uint32_t size, size_t step, bool bigEndian) {
  Json frames = Json::array();
  for (uint32_t at = 0; data && at + step <= size; at += static_cast<uint32_t>(step))
    frames.push_back(bigEndian ? data[at] << 8 | data[at + 1] : platform::Le16(data + at));
  return frames;
}

// The recorder data the recording codec reads from the side-data chunks.
void RecorderData(AVIDec& dec, Json& out) {
  auto* codec = dynamic_cast<PZCodecInstance*>(&dec);
  if (!codec) return;
  out["header"] = tools::HeaderJson(*codec);
  const tools::SideDataCounts n = tools::CountSideData(*codec, iqStep);
  out["gps"] = n.gps;
  out["gsensor"] = n.gsensor;
  out["iq"] = n.iq;
  out["gps_records"] = tools::GpsRecordsJson(*codec);
  uint32_t size = 0;
  uint8_t header[kIQHeaderSize];
  uint8_t* data = codec->ReadGSensorData(&size, header);
  out["gsensor_frames"] = RecordFrames(data, size, GSENSOR_VALENTRY::kSize, false);
  codec->FreeData(data);
  data = codec->ReadIQData(&size, header);
  out["iq_frames"] = RecordFrames(data, size, iqStep, true);
  codec->FreeData(data);
}

using Section = void (*)(AVIDec&, Json&);
constexpr Section kSections[] = {Headers, Streams, RecorderLogs, RecorderData};

// Only a regular file or a block device is opened: anything else (a FIFO, a directory) could block
// the reader or mean nothing as a recording.
void RefuseWhatIsNoRecordingFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) throw tools::InputError("avi: " + path + " does not exist");
  if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_block_file(status))
    throw tools::InputError("avi: " + path + " is not a regular file or a block device");
}

bool IsEnciphered(const std::string& path) {
  uint8_t magic[4] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(reinterpret_cast<char*>(magic), sizeof magic) && EncipheredShift(magic) != 0;
}

int InspectAvi(const std::vector<std::string>& words) {
  const tools::Arguments args = tools::ParseArguments("avi", words, {"--password", "--iq-step"}, {});
  if (args.positional.size() != 1) throw tools::InputError("avi: expected one recording file");
  const std::string& path = args.positional[0];
  RefuseWhatIsNoRecordingFile(path);
  if (const std::string* v = args.Value("--iq-step")) {
    if (*v != "22" && *v != "24") throw tools::InputError("--iq-step: 22 or 24: " + *v);
    iqStep = *v == "22" ? pack_iq_info2::kSize : kIQCardRecordStep;
  }
  // An enciphered recording opens with a key kept for its name, as if the windows had answered.
  if (const std::string* key = args.Value("--password")) SetPassword(path, key->c_str());
  g_nAltHeaderWord = kOwnerId;  // as the program's recording filter sets it
  PZAVICodec dec;
  if (dec.Open(path, true) != 0) {
    if (IsEnciphered(path))
      throw tools::InputError("avi: " + path + " is enciphered and its key is " +
                                  (args.Has("--password") ? "wrong" : "missing (--password)"),
                              tools::kExitNoKey);
    throw tools::InputError("avi: cannot read " + path + " as an AVI recording");
  }
  Json out = Json::object();
  for (Section section : kSections) section(dec, out);
  std::printf("%s\n", tools::DumpJson(out).c_str());
  return 0;
}

tools::Registration reg("avi", "avi FILE [--password TEXT] [--iq-step 22|24]",
                        "What the AVI reader reads from a recording file: headers, every frame and audio chunk\n"
                        "with their time stamps, the trailers, and the recorder data of its side-data chunks\n"
                        "(counts, the GPS records, the frame numbers of the G-sensor samples and image-quality\n"
                        "records).\n"
                        "--password TEXT  the key of an enciphered recording; one that is enciphered and does\n"
                        "                 not open with the key given (or without one) exits 3.\n"
                        "--iq-step 22|24  bytes from one image-quality record to the next: 22, the record's\n"
                        "                 own size (default), or 24 as on the card, which copies saved from\n"
                        "                 card recordings keep.",
                        InspectAvi);

}  // namespace
