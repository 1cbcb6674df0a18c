// What a group job needs of the recording player: which source it plays and its recording list. The
// jobs read it on their own thread; the windows do not reload the list while a job runs.
#pragma once

#include <string>
#include <vector>

#include "engine/list/PZFileInfo.h"

class AVIDec;
class PZCodecInstance;

class JobSource {
 public:
  // 1 recording files of a folder or single files, 2 the card.
  virtual int GetSourceType() = 0;
  // A copy of the recording list, in list order.
  virtual std::vector<PZFileInfo> CopyFileInfoList() = 0;
  // The recordings' paths, in list order.
  virtual std::vector<std::string> GetFilePathList() = 0;
  // Closes the open and the prefetched recording, so that none stays open.
  virtual void ClosePlayer() = 0;
  // List entry index opened (parsed) in the player's side-data codec, which holds one recording at a
  // time: its reader, and its recorder data through recorderData; null for an index outside the list
  // or a recording that does not open.
  virtual AVIDec* OpenSideDataCodec(int index, PZCodecInstance** recorderData) = 0;
  // Closes the side-data codec whose recorder data OpenSideDataCodec gave.
  virtual void ReleaseSideDataCodec(PZCodecInstance* recorderData) = 0;

 protected:
  ~JobSource() = default;
};

// The recording player of the flat interface (g_pPlayer) as a job sees it; null while there is none.
JobSource* PlayerJobSource();
