// The snapshot writers on any bytes as a frame: the GPS frame file, the re-encoded frame files of each
// display mode (for a frame size the control byte picks, which need not be the frame's own), and the
// EXIF rewrite of a file holding the bytes. None may read or write out of bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/queue/Frame.h"
#include "engine/snapshot/FrameFile.h"
#include "engine/snapshot/SaveJPEGWithGPS.h"
#include "engine/snapshot/SaveJpegWithExif.h"
#include "platform/Trace.h"

namespace {

// The writers make their files by name, so they get a folder of their own; each input's files go
// after the input, and the folder when the fuzzer exits.
struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/snapshot_fuzz.XXXXXX";
    if (::mkdtemp(name)) path = name;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

const Folder& Work() {
  static const Folder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || Work().path.empty()) return 0;
  platform::SetTraceToStandardError(false);
  static constexpr int kSizes[4][2] = {{640, 480}, {1440, 240}, {1280, 480}, {720, 288}};
  const uint8_t control = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  _frame_t frame;
  frame.fdata = bytes.data();
  frame.fsize = static_cast<uint32_t>(bytes.size());
  frame.ftype = ft_mjpeg;
  frame.gpsStatus = control & 0x80 ? kGpsFix : kGpsNoFix;
  frame.latitude = -(control & 0x3F);
  frame.longitude = control;
  frame.speed = control * 1.5;

  const std::string a = Work().path + "/gps.jpg", b = Work().path + "/frame.jpg", c = Work().path + "/exif.jpg";
  SaveJPEGWithGPS(&frame, a);
  const int* wh = kSizes[(control >> 2) & 3];
  WriteSnapshotFrameFile(frame, control % 3, wh[0], wh[1], b);

  if (FILE* f = std::fopen(c.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const SnapshotExifInfo info{static_cast<int64_t>(control) << 24, -1.5, 2.5, 3, 4, 5};
    SaveJpegWithExif(&info, c, control & 1);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
  std::remove(c.c_str());
  return 0;
}
