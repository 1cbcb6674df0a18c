// The group jobs the context runs, by job code and source type. Each job is a function of its own
// file; it returns false for the failures that WM_JOB_FAILED reports.
#pragma once

#include <cstdint>

#include "engine/jobs/GroupJobRequest.h"

class CSourceBoxCtx;

using GroupJobRun = bool (*)(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);

struct GroupJob {
  uint32_t code;
  bool cardOnly;           // runs only while the player's source is the card
  const char* startTrace;  // the line the job thread traces before it runs the job
  GroupJobRun run;
};

// The job of code that may run on sourceType; null when none: the context then reports WM_JOB_FAILED.
const GroupJob* FindGroupJob(uint32_t code, int sourceType);

// The text the delete, unlock and save jobs trace while they wait for Start to finish.
constexpr const char* kJobNotActiveTrace = "FATSaveByGroup Thread is not IsActive\n";

// Deletes the recordings of each group: on the card it zeroes each recording's first sector and clears
// its lock; on files it deletes the files that are not read-only.
bool FATDelByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
// Unlocks the recordings of each group: on the card in the lock map; on a folder by clearing the
// files' read-only and system attributes.
bool FATUnlockByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
// Saves each group's card recordings as AVI files of up to 14 recordings under the request's path,
// their frames chosen by the controller's option word; card only.
bool FATSaveByGroup2(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
// Rebuilds the index of each card recording of the groups in place (the recordings the recorder did
// not close), clears its G-sensor block and fixes its frame counts; card only.
bool FATRepairByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
// Writes the GPS track of each group's recordings as one KML document, the request's path + ".kml".
bool KMLByGroup(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
// Writes the fixes of the card's GPS log blocks the controller holds (m_GpsLogBlocks) as one KML
// document a day, named from the first request's path; count is not read.
bool KMLByGPSLog(CSourceBoxCtx& context, const GroupJobRequest* requests, int32_t count);
