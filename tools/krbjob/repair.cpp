// krbjob repair IMAGE --groups F:C,...: the repair job over groups of a card's recording list.
#include <string>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/pz/PZ.h"

namespace {

// The main window offers only recordings without frames for repair: a group holding one with frames
// is refused before anything is written.
void OnlyRecordingsWithoutFrames(const tools::Arguments&, const std::vector<PZFileInfo>& list,
                                 const std::vector<krbjob::Group>& groups) {
  // The groups are walked entry by entry and the first recording with frames throws, so one such
  // entry refuses the whole command, not just its group.
  for (const krbjob::Group& g : groups) {
    for (int32_t j = 0; j < g.count; ++j) {
      // The start is widened to 64 bits before the offset is added, so a group beginning near the
      // top of the 32-bit range cannot wrap round to low entries. The group 3,2 looks at entries 3
      // and 4.
      const uint64_t i = uint64_t{g.first} + static_cast<uint64_t>(j);
      // The bound keeps the index inside the list; a group reaching past its end is not refused by
      // this check, which looks only at the entries that exist.
      if (i < list.size() && list[i].totalFrames != 0)
        throw tools::InputError("repair: list entry " + std::to_string(i) + " (" + tools::EscapedBytes(list[i].file.path) +
                                ") has " + std::to_string(list[i].totalFrames) +
                                " frames; only recordings without frames are repaired");
    }
  }
}

// Hands the job function to the common group run with option 0. The check travels in the plan, and
// the run's result is the exit code.
int Repair(const std::vector<std::string>& words) {
  krbjob::GroupJobPlan plan;
  plan.check = OnlyRecordingsWithoutFrames;
  return krbjob::RunGroupJob("repair", words, PZ_RepairByGroup, 0, plan);
}

tools::Registration reg("repair", "repair IMAGE --groups F:C[,F:C...] [--password TEXT]",
                        std::string("Repairs the recordings of the groups on a card image as the main window's Repair\n"
                                    "does: each one's index is rebuilt behind its movie data, its frame counts written and\n"
                                    "its G-sensor block cleared. Only recordings without frames (those krbjob list shows\n"
                                    "with frames 0) are taken: a group holding another is refused (exit 2) and nothing is\n"
                                    "written. A recording whose data lead outside its slot is passed over by the job. Each\n"
                                    "message is one JSON line, then the summary line: result (finished or failed),\n"
                                    "progress, files. Exit 0 when the job finished, 1 when it failed.\n") +
                            krbjob::kGroupJobOptionsHelp,
                        Repair);

}  // namespace
