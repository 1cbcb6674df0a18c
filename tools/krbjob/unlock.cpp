// krbjob unlock SOURCE --groups F:C,...: the unlock job over groups of the recording list.
#include <string>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/pz/PZ.h"

namespace {

// Passes option 0 and no plan, so unlike repair this command adds no check of its own to the
// common run; whatever RunGroupJob returns becomes the exit code.
int Unlock(const std::vector<std::string>& words) { return krbjob::RunGroupJob("unlock", words, PZ_UnlockByGroup, 0); }

// The std::string on the left lets + append the options text shared by the group commands, even
// where that is a plain character pointer.
tools::Registration reg("unlock", "unlock SOURCE --groups F:C[,F:C...] [--password TEXT]",
                        std::string("Unlocks the recordings of the groups as the main window's UnLock does: on a card\n"
                                    "image in its lock map; in a folder the files lose their read-only and system marks.\n"
                                    "Each message is one JSON line, then the summary line: result (finished or failed),\n"
                                    "progress, files. Exit 0 when the job finished, 1 when it failed.\n") +
                            krbjob::kGroupJobOptionsHelp,
                        Unlock);

}  // namespace
