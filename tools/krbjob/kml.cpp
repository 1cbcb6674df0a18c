// krbjob kml SOURCE --groups F:C,... --out DIR: the KML export of groups of the recording list.
#include <filesystem>
#include <string>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/pz/PZ.h"

namespace {

std::vector<std::string> Documents(const std::vector<GroupJobRequest>& requests) {
  std::vector<std::string> files;
  for (const GroupJobRequest& r : requests) {
    // The suffix is added here, so the request's own path carries no extension. A group whose
    // document is not on disk is left out of the summary, not reported as an error.
    const std::string path = RequestPath(r) + ".kml";
    if (std::filesystem::exists(path)) files.push_back(path);
  }
  return files;
}

// The plan holds what this command adds to the common group job: one more option, a check of it,
// the path for the requests and the list of files for the summary.
int Kml(const std::vector<std::string>& words) {
  krbjob::GroupJobPlan plan;
  plan.options = {"--out"};
  // OutFolder is called only for its check of --out, as its result is dropped. The recording list
  // and the groups do not matter to this check and stay unnamed.
  plan.check = [](const tools::Arguments& args, const std::vector<PZFileInfo>&, const std::vector<krbjob::Group>&) {
    krbjob::OutFolder("kml", args);
  };
  plan.path = krbjob::InOutFolder;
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
