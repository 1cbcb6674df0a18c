// krbjob save-avi IMAGE --groups F:C,... --out DIR: save as AVI of groups of a card's recording list, as
// the main window's Save (option 3) and the backup dialog (option 1) start it.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/save/SaveFileName.h"
#include "engine/pz/PZ.h"
#include "storage/cardwriter/UiServices.h"
#include "storage/recorder/PZAVICodec.h"

namespace fs = std::filesystem;

namespace {

// The one text the save job shows, in English as the string table holds it (the build takes it from
// the table).
constexpr uint32_t kDiskCapacityStringId = 353;
constexpr const char* kDiskCapacityText = KRB_DISK_CAPACITY_TEXT;

constexpr uint64_t kLowestOption = 1, kHighestOption = 3;

// The job's message box, answered here on the job thread: one JSON line among the messages, after
// those that came before it (the notify window prints them on a thread of its own).
class AnsweredBoxes {
 public:
  AnsweredBoxes() {
    SetLangStringProvider([](uint32_t id) { return id == kDiskCapacityStringId ? std::string(kDiskCapacityText) : ""; });
    SetInformationMessageProvider([](const std::string& text) {
      PZCtrl* ctrl = g_pCtrl.load();
      if (auto* log = ctrl ? dynamic_cast<krbjob::MessageLog*>(ctrl->m_hNotifyWnd.load()) : nullptr) log->WaitUntilPrinted();
      std::printf("%s\n", nlohmann::json{{"box", tools::EscapedBytes(text)}}.dump().c_str());
      std::fflush(stdout);
    });
  }
  ~AnsweredBoxes() {
    SetInformationMessageProvider(nullptr);
    SetLangStringProvider(nullptr);
  }
  AnsweredBoxes(const AnsweredBoxes&) = delete;
  AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;
};

// A file the job closed whole: its recorder header, which the job writes last, reads back.
bool ClosedWhole(const std::string& name) {
  PZAVICodec file;
  if (file.Open(name, false) != 0) return false;
  uint32_t size = 0;
  uint8_t* header = file.ReadHeaderData(&size);
  file.FreeData(header);
  return header != nullptr;
}

// The files of the groups' names that the job wrote (changed since it started) and closed whole.
std::vector<std::string> SavedFiles(const std::vector<GroupJobRequest>& requests, fs::file_time_type started) {
  std::vector<std::string> files;
  for (const GroupJobRequest& r : requests) {
    const int32_t parts = r.count > kRecordingsPerSavedFile ? (r.count + kRecordingsPerSavedFile - 1) / kRecordingsPerSavedFile : 1;
    for (int32_t part = 0; part < parts; ++part) {
      const std::string name = SavedFileName(RequestPath(r), r.count, part);
      std::error_code ec;
      if (fs::is_regular_file(name, ec) && fs::last_write_time(name, ec) >= started && ClosedWhole(name))
        files.push_back(name);
    }
  }
  return files;
}

int SaveAvi(const std::vector<std::string>& words) {
  // the option word chooses the frames of two-camera recordings; read before the common run
  const tools::Arguments args = tools::ParseArguments("save-avi", words, {"--groups", "--password", "--out", "--option"}, {});
  const std::string* optionText = args.Value("--option");
  const uint32_t option = optionText ? static_cast<uint32_t>(tools::ParseDecimal("--option", *optionText, kLowestOption, kHighestOption)) : 3;
  fs::file_time_type started{};

  krbjob::GroupJobPlan plan;
  plan.options = {"--out", "--option"};
  plan.check = [&](const tools::Arguments& a, const std::vector<PZFileInfo>&, const std::vector<krbjob::Group>&) {
    krbjob::OutFolder("save-avi", a);
    started = fs::file_time_type::clock::now();
  };
  plan.path = krbjob::InOutFolder;
  plan.files = [&](const std::vector<GroupJobRequest>& requests) { return SavedFiles(requests, started); };
  const AnsweredBoxes boxes;
  return krbjob::RunGroupJob("save-avi", words, PZ_SaveByGroup, option, plan);
}

tools::Registration reg(
    "save-avi", "save-avi IMAGE --groups F:C[,F:C...] --out DIR [--option 1|2|3] [--password TEXT]",
    std::string("Saves each group of a card's recordings as AVI files, as the main window's Save does:\n"
                "DIR/G<start of the group's first recording as %Y-%m-%d-%H-%M-%S>.avi, or -0.avi, -1.avi ...\n"
                "for a group of more than 14 recordings. Half-height field frames are stamped with their\n"
                "date and time and doubled in height, the sound becomes 16-bit PCM. Each message is one\n"
                "JSON line (a message box the job shows is a line {\"box\": text}), then the summary line:\n"
                "result (finished or failed), progress, files (those the job closed whole). Exit 0 when\n"
                "the job finished, 1 when it failed (also for a folder or a recording file: the job saves\n"
                "from a card only).\n"
                "--out DIR            an existing folder for the files\n"
                "--option 1|2|3       the frames of 1280x480 two-camera recordings: 1 the first camera,\n"
                "                     2 the second (each 640x480), 3 whole frames as recorded (3, the\n"
                "                     main window's; the backup dialog passes 1)\n") +
        krbjob::kGroupJobOptionsHelp,
    SaveAvi);

}  // namespace
