// krbjob kml SOURCE --groups F:C,... --out DIR: the KML export of groups of the recording list.
#include <filesystem>
#include <string>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/pz/PZ.h"

namespace {

// The folder the documents go into exists, as the windows pass an existing folder.
void ExistingFolder(const tools::Arguments& args, const std::vector<PZFileInfo>&, const std::vector<krbjob::Group>&) {
  const std::string* out = args.Value("--out");
  if (!out || out->empty()) throw tools::InputError("kml: --out DIR is needed");
  if (!std::filesystem::is_directory(*out)) throw tools::InputError("kml: --out " + *out + " is not a folder");
}

// The main window's request path: the folder, then "/" and the group's name.
std::string InFolder(const tools::Arguments& args, const std::string& groupName) {
  return *args.Value("--out") + "/" + groupName;
}

std::vector<std::string> Documents(const std::vector<GroupJobRequest>& requests) {
  std::vector<std::string> files;
  for (const GroupJobRequest& r : requests) {
    const std::string path = RequestPath(r) + ".kml";
    if (std::filesystem::exists(path)) files.push_back(path);
  }
  return files;
}

int Kml(const std::vector<std::string>& words) {
  krbjob::GroupJobPlan plan;
  plan.options = {"--out"};
  plan.check = ExistingFolder;
  plan.path = InFolder;
  plan.files = Documents;
  return krbjob::RunGroupJob("kml", words, PZ_KMLByGroup, 3, plan);
}

tools::Registration reg("kml", "kml SOURCE --groups F:C[,F:C...] --out DIR [--password TEXT]",
                        std::string("Writes the GPS track of each group as a KML document, as the main window's KML\n"
                                    "export does: DIR/G<start of the group's first recording as %Y-%m-%d-%H-%M-%S>.kml,\n"
                                    "from a card image, a folder or one recording. Each message is one JSON line, then\n"
                                    "the summary line: result (finished or failed), progress, files (the documents).\n"
                                    "Exit 0 when the job finished, 1 when it failed.\n"
                                    "--out DIR            an existing folder for the documents\n") +
                            krbjob::kGroupJobOptionsHelp,
                        Kml);

}  // namespace
