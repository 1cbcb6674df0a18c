// mkcard avi FILE: an ordinary recording as the recorder's backups look: Motion-JPEG video, one audio
// chunk behind every second of frames (16-bit PCM or IMA ADPCM), then the recorder-data chunks (GPS,
// G-sensor, image quality, recorder header), optionally enciphered under a key.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Hemispheres.h"
#include "fixtures/ImaAdpcm.h"
#include "fixtures/MjpegFrame.h"
#include "platform/LittleEndian.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/OwnerId.h"
#include "storage/recorder/PZAviHeader.h"
#include "storage/recorder/RecorderData.h"
#include "storage/cipher/RC5.h"

namespace {

// Paces more than the video: one pass of the writing loop is this many frames, and the data
// records give their place as second times kFps.
constexpr uint32_t kFps = 30;
// Used both for the declared audio format and for making the samples; the two must agree or the
// sound would play at the wrong speed.
constexpr uint32_t kPcmRate = 16000;
using fixtures::kAdpcmBlock;
using fixtures::kAdpcmBytesPerSecond;
using fixtures::kAdpcmRate;
// Divides kFps without remainder, so the G-sensor records fall on every third frame: 0, 3, 6 and
// so on.
constexpr uint32_t kGSensorPerSecond = 10;

// The Put helpers check no bounds: the caller sizes the vector so that the whole value fits behind
// at. This one and Put32 store the low byte first.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { platform::Put16(v.data() + at, x); }
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { platform::Put32(v.data() + at, x); }
// High byte first, as the image-quality records need it: 0x1234 is stored as 12 34.
void Put16BE(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x >> 8);
  v[at + 1] = uint8_t(x);
}
// The shift goes 24, 16, 8, 0, so the highest byte lands at the lowest offset.
void Put32BE(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
}

// The writer's stream header and WAVEFORMAT are PCM; an ADPCM recording gets its format tag 17
// description afterwards, deciphering and enciphering again the header bytes of an enciphered file.
void DescribeAdpcm(const std::string& path, const std::string& key, uint32_t audioBytes) {
  // Opened for reading and writing without truncation, so the recording behind the header stays. A
  // file that cannot be opened shows up as the failed read below.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // 328 bytes are the 8 bytes of the leading tag and size, which stay plain, and the 320 behind
  // them that are deciphered. All fields changed below lie within them, the last one at bytes 294
  // and 295.
  std::vector<uint8_t> head(328);
  if (!f.read(reinterpret_cast<char*>(head.data()), head.size())) throw tools::InputError("avi: cannot reread " + path);
  RC5 rc5;
  if (!key.empty()) {
    rc5.SetKey(key.c_str());
    rc5.Decrypt(head.data() + 8, 320, head.data() + 8);
  }
  // Offsets of the audio stream's header and format data. 88 bytes reach the end of the main
  // header, 116 are the video stream's list, and 20 are the audio list's head and its first
  // chunk's head: 224. Then 48 bytes of stream header and 8 of chunk head give 280.
  const size_t strh = 88 + 116 + 20, strf = strh + 48 + 8;
  Put32(head, strh + 20, kAdpcmBlock);           // scale
  Put32(head, strh + 24, kAdpcmBytesPerSecond);  // rate
  // With the block as the scale and the sample size, the stream's length is counted in blocks, not
  // bytes.
  Put32(head, strh + 32, audioBytes / kAdpcmBlock);
  Put32(head, strh + 44, kAdpcmBlock);           // sample size
  Put16(head, strf + 0, 17);                     // IMA ADPCM
  // Only tag, byte rate, block size and bits per sample are replaced; the channel count and sample
  // rate between them stay as the writer stored them.
  Put32(head, strf + 8, kAdpcmBytesPerSecond);
  Put16(head, strf + 12, kAdpcmBlock);
  Put16(head, strf + 14, 4);
  if (!key.empty()) {
    rc5.ReKey();
    // Covers exactly the range deciphered above; any other range would leave header bytes that no
    // longer decipher under the key.
    rc5.Encrypt(head.data() + 8, 320, head.data() + 8);
  }
  // Besides going back to the start, the seek is required between reading and writing on the same
  // file stream.
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(head.data()), head.size());
  if (!f) throw tools::InputError("avi: cannot rewrite " + path);
}

// One 32-byte record for each second. The vector starts zeroed, so the bytes behind offset 20 that
// the loop does not set are 0.
std::vector<uint8_t> GpsRecords(uint32_t seconds, const mkcard::Hemispheres& hemispheres) {
  std::vector<uint8_t> v(32 * seconds, 0);
  for (uint32_t s = 0; s < seconds; ++s) {
    const size_t at = 32 * s;
    Put16(v, at, uint16_t(s * kFps));
    v[at + 2] = 'B';  // decimal degrees, km/h
    Put16(v, at + 3, 52);
    // This word and the longitude's grow by 3 and 5 a second, so the fixes move along a line
    // instead of standing on one spot.
    Put16(v, at + 5, uint16_t(5200 + 3 * s));
    v[at + 7] = 4;
    v[at + 8] = uint8_t(hemispheres.latitude);
    Put16(v, at + 9, 13);
    Put16(v, at + 11, uint16_t(4050 + 5 * s));
    v[at + 13] = 4;
    v[at + 14] = uint8_t(hemispheres.longitude);
    // Runs from 40 to 59 and starts again every 20 seconds.
    Put16(v, at + 15, uint16_t(40 + s % 20));
    v[at + 17] = 5;
    v[at + 18] = 1;
    Put16(v, at + 19, 45);
  }
  return v;
}

std::vector<uint8_t> GSensorRecords(uint32_t seconds) {
  std::vector<uint8_t> v(8 * seconds * kGSensorPerSecond, 0);
  for (uint32_t n = 0; n < seconds * kGSensorPerSecond; ++n) {
    // Multiplied before divided, so the frame number stays exact: record 7 belongs to frame 7 * 30
    // / 10 = 21.
    Put16(v, 8 * n, uint16_t(n * kFps / kGSensorPerSecond));
    // The wave goes below zero, and converting a negative double straight to an unsigned type is
    // undefined. Going through int16_t makes it well defined: -40 is stored as 0xFFD8.
    Put16(v, 8 * n + 2, uint16_t(int16_t(40 * std::sin(n * 0.3))));
    Put16(v, 8 * n + 4, uint16_t(int16_t(20 * std::cos(n * 0.2))));
    Put16(v, 8 * n + 6, uint16_t(int16_t(64)));
  }
  return v;
}

// One 22-byte record for each second, high byte first, unlike the GPS and G-sensor records. The
// last two bytes stay 0.
std::vector<uint8_t> IQRecords(uint32_t seconds) {
  std::vector<uint8_t> v(22 * seconds, 0);
  for (uint32_t s = 0; s < seconds; ++s) {
    Put16BE(v, 22 * s, uint16_t(s * kFps));
    // The remainder is made signed before 2 is taken off, so the value cycles through -2 to 2;
    // second 0 stores -2 as 0xFFFE.
    Put16BE(v, 22 * s + 2, uint16_t(int16_t(s % 5) - 2));
    Put16BE(v, 22 * s + 4, 100);
    Put32BE(v, 22 * s + 6, 5000 + s);
    Put32BE(v, 22 * s + 10, 7000 + s);
    Put16BE(v, 22 * s + 14, 256);
    Put16BE(v, 22 * s + 16, 256);
    Put16BE(v, 22 * s + 18, 256);
  }
  return v;
}

// Checks all options first, then writes in file order: frames and sound second by second, Finish,
// the recorder's chunks, Close. For ADPCM the closed file's header is then patched.
int MakeAvi(const std::vector<std::string>& words) {
  const tools::Arguments args =
      tools::ParseArguments("avi", words, {"--frames", "--size", "--audio", "--password", "--part-limit", "--hemispheres"}, {});
  if (args.positional.size() != 1) throw tools::InputError("avi: expected one file path");
  const std::string& path = args.positional[0];
  uint32_t frames = 90, width = 640, height = 480, partLimit = AVIEnc::kPartLimit;
  bool adpcm = false;
  std::string key;
  if (const std::string* v = args.Value("--frames")) frames = uint32_t(tools::ParseDecimal("--frames", *v, 1, 100000));
  if (const std::string* v = args.Value("--size")) {
    const size_t x = v->find('x');
    if (x == std::string::npos) throw tools::InputError("--size: WxH expected: " + *v);
    width = uint32_t(tools::ParseDecimal("--size", v->substr(0, x), 16, 4096));
    height = uint32_t(tools::ParseDecimal("--size", v->substr(x + 1), 16, 4096));
    // Tested after both numbers passed their range, so 640x480 is taken and 641x480 refused.
    if (width % 2 || height % 2) throw tools::InputError("--size: even sizes only: " + *v);
  }
  if (const std::string* v = args.Value("--audio")) {
    if (*v != "pcm" && *v != "adpcm") throw tools::InputError("--audio: pcm or adpcm: " + *v);
    adpcm = *v == "adpcm";
  }
  if (const std::string* v = args.Value("--password")) {
    key = *v;
    if (key.empty() || key.size() > 63) throw tools::InputError("--password: 1 to 63 characters");
  }
  mkcard::Hemispheres hemispheres;
  if (const std::string* v = args.Value("--hemispheres")) hemispheres = mkcard::ParseHemispheres(*v);
  if (const std::string* v = args.Value("--part-limit"))
    partLimit = uint32_t(tools::ParseDecimal("--part-limit", *v, 4096, AVIEnc::kPartLimit));

  PZAVICodec enc(partLimit);
  const AVIEncCodec codec = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};
  AVIEncOption option{};
  if (!key.empty()) {
    option.cipherType = 1;
    // option starts zeroed, so the part of the key field behind the copied characters stays 0.
    std::memcpy(option.key, key.data(), key.size());
    const std::u16string hint = u"mkcard sample recording";
    std::copy(hint.begin(), hint.end(), option.hint);
  }
  // The same description goes to Open and into every sound packet.
  const AudioFormat audio = adpcm ? AudioFormat{1, kAdpcmRate} : AudioFormat{3, kPcmRate};
  // The qualified name calls the Open of AVIEnc itself, not one that PZAVICodec declares; Close
  // below is named the same way.
  if (enc.AVIEnc::Open(path, 0, VideoFormat{16, width, height, 0}, codec, kFps, audio, 0, &option) != 0)
    throw tools::InputError("avi: cannot create " + path);

  // Rounds up, so a begun second counts whole: 90 frames are 3 seconds, 91 are 4.
  const uint32_t seconds = (frames + kFps - 1) / kFps;
  uint32_t audioBytes = 0;
  // Kept outside the loop so that each second's encoding goes on from the state the one before
  // left.
  fixtures::AdpcmEncoder adpcmState;
  for (uint32_t s = 0; s < seconds; ++s) {
    // The last second may hold fewer frames, but its sound chunk is still a full second: with 91
    // frames the fourth pass writes frame 90 alone.
    for (uint32_t n = s * kFps; n < std::min(frames, (s + 1) * kFps); ++n) {
      std::vector<uint8_t> jpeg = fixtures::MakeJpegFrame(int(width), int(height), int(n));
      MediaFrame f{};
      f.format = VideoFormat{16, width, height, 0};
      f.size = uint32_t(jpeg.size());
      f.data = jpeg.data();
      if (enc.WriteVideo(&f) != 0) throw tools::InputError("avi: cannot write " + path);
    }
    std::vector<uint8_t> sound =
        adpcm ? fixtures::MakeAdpcmSecond(int(s), adpcmState) : fixtures::MakePcmSecond(int(kPcmRate), 1, int(s));
    MediaPacket p{};
    p.format = audio;
    p.size = uint32_t(sound.size());
    p.data = sound.data();
    if (enc.WriteAudio(&p) != 0) throw tools::InputError("avi: cannot write " + path);
    // Added up for DescribeAdpcm, which turns the total into the stream's length in blocks.
    audioBytes += p.size;
  }
  if (enc.Finish() != 0) throw tools::InputError("avi: cannot write " + path);

  const std::vector<uint8_t> gps = GpsRecords(seconds, hemispheres), gsr = GSensorRecords(seconds), iq = IQRecords(seconds);
  // The G-sensor header begins with the byte length of the records it describes, so it must be
  // built after them.
  std::vector<uint8_t> gsrh(GSENSOR_INFO::kSize, 0);
  Put32(gsrh, 0, uint32_t(gsr.size()));
  gsrh[4] = gsrh[5] = gsrh[6] = 16;
  const std::vector<uint8_t> iqdh(kIQHeaderSize, 0);
  PZAviHeader header;
  header.width = uint16_t(width);
  header.height = uint16_t(height);
  header.resolution = ResolutionCode(width, height);
  header.fps = kFps;
  // A fixed date, so the same options give the same header whenever the tool is run.
  const uint8_t date[6] = {26, 12, 21, 10, 0, 0};
  std::memcpy(header.date, date, sizeof date);
  header.group = 1;
  header.totalFrames = frames;
  header.ownerId = kOwnerId;
  const auto fileSize = std::filesystem::file_size(path);  // every write is flushed
  // Whole MiB plus one: 3,500,000 bytes give 4, and exactly 2 MiB give 3. The cap keeps the value
  // in its 16-bit field. The size is taken before the recorder's chunks are written, so they are
  // not counted.
  header.sizeMiB = uint16_t(std::min<uintmax_t>(kPZAviHeaderMaxMiB, (fileSize >> 20) + 1));
  // The || chain runs left to right and stops at the first failure, which fixes the chunks' order:
  // the recorder header comes last, just before Close.
  if (enc.WriteGPSData(gps.data(), uint32_t(gps.size())) != 0 ||
      enc.WriteGSensorData(gsr.data(), uint32_t(gsr.size()), gsrh.data()) != 0 ||
      enc.WriteIQData(iq.data(), uint32_t(iq.size()), iqdh.data()) != 0 ||
      enc.WriteHeaderData(header.Serialize(), 0) != 0 || enc.AVIEnc::Close() != 0)
    throw tools::InputError("avi: cannot write " + path);
  // Only after Close, because it rewrites the file through a stream of its own while enc must no
  // longer write to it.
  if (adpcm) DescribeAdpcm(path, key, audioBytes);
  std::printf("%s: %u frames %ux%u at %u fps, %s audio%s\n", path.c_str(), frames, width, height, kFps,
              adpcm ? "IMA ADPCM" : "PCM", key.empty() ? "" : ", enciphered");
  return 0;
}

tools::Registration reg(
    "avi", "avi FILE [options]",
    "An ordinary recording as the recorder's backups look: Motion-JPEG at 30 fps, one audio chunk\n"
    "behind every second of frames, then the GPS, G-sensor and image-quality chunks and the recorder\n"
    "header. Options, before or after the file:\n"
    "--frames N           1 to 100000 (90)\n"
    "--size WxH           even sizes from 16x16 to 4096x4096 (640x480)\n"
    "--audio pcm|adpcm    16-bit PCM at 16000 Hz, or the recorder's IMA ADPCM (pcm)\n"
    "--password TEXT      encipher the recording's headers under this key, 1 to 63 characters\n"
    "--part-limit BYTES   bytes of chunks after which an \"AVIX\" part begins, 4096 to 2097152000\n"
    "                     (2097152000)\n" +
        std::string(mkcard::kHemispheresHelp),
    MakeAvi);

}  // namespace
