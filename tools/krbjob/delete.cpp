// krbjob delete SOURCE --groups F:C,...: the delete job over groups of the recording list.
#include <string>

#include "Command.h"
#include "GroupJobRun.h"
#include "engine/pz/PZ.h"

namespace {

// Parsing, opening the source and the summary are left to RunGroupJob. Unlike the kml command,
// this one hands over no plan of its own.
int Delete(const std::vector<std::string>& words) { return krbjob::RunGroupJob("delete", words, PZ_DeleteByGroup, 0); }

// Constructing this object at static initialisation is what makes the command known to RunCommand,
// since main names none. The std::string lets + append the shared option text.
tools::Registration reg("delete", "delete SOURCE --groups F:C[,F:C...] [--password TEXT]",
                        std::string("Deletes the recordings of the groups as the main window's Delete does: on a card\n"
                                    "image each one's first sector is zeroed and its lock cleared; in a folder the files\n"
                                    "are deleted, except read-only (locked) ones. Each message is one JSON line, then the\n"
                                    "summary line: result (finished or failed), progress, files. Exit 0 when the job\n"
                                    "finished, 1 when it failed.\n") +
                            krbjob::kGroupJobOptionsHelp,
                        Delete);

}  // namespace
