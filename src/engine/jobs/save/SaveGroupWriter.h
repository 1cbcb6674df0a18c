// One group of the save job: its recordings, in list order, written into output files of up to 14
// recordings each. A file plays as one recording: its frames and audio chunks follow each other, and
// the side data of all its recordings, counted from the file's first frame, follows the movie data
// with the recorder header. How its frames are written is chosen by its first recording.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/jobs/save/SaveFrameClass.h"
#include "engine/jobs/save/SaveFramePipeline.h"
#include "engine/jobs/save/SaveJobHost.h"
#include "engine/jobs/save/SaveSideData.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZAviHeader.h"

struct AVIChunk;
struct AVIReadCtx;
struct AviIndexEntry;

class SaveGroupWriter {
 public:
  // workers: frames encoded again at once (SaveFramePipeline::WorkerCount() for the machine's).
  SaveGroupWriter(SaveJobHost& host, const SaveRequest& request, unsigned workers);
  SaveGroupWriter(const SaveGroupWriter&) = delete;
  SaveGroupWriter& operator=(const SaveGroupWriter&) = delete;

  // Saves the group, closing the file open at its end (also when a stop request ended it early). False
  // when the job gives up: a file could not be set up or written, or a frame could not be encoded
  // again; a file being written then keeps what it has without index or side data.
  bool Run();

  // The files closed complete, in the order they were written.
  const std::vector<std::string>& SavedFiles() const { return saved_; }

 private:
  using Header = std::array<uint8_t, kPZAviHeaderSize>;
  enum class Next { Recording, EndGroup, GiveUp };
  enum class ChunkResult { Written, WriteFailed, GiveUp };
  // What is read but not yet written, in file order: while a frame is being encoded again, the
  // chunks behind it wait for it.
  struct Pending {
    enum class Kind { Recoded, Dummy, Audio };
    Kind kind;
    uint32_t frame;  // the frame counter when it was read
    std::vector<uint8_t> audio, trailer;
  };

  Next SaveRecording(uint64_t index);
  // The chunks of the recording in index order; EndGroup when a stop request ended them early.
  Next SaveChunks(AVIDec& decoder, AVIReadCtx& ctx);
  // A stop request: EndGroup, or GiveUp through SourceLost when the card went with it.
  Next Stopped();
  ChunkResult VideoStep(const AviIndexEntry& entry, const AVIChunk& chunk, uint32_t previousOffset);
  ChunkResult AudioStep(const AVIChunk& chunk, AVIReadCtx& ctx);
  ChunkResult WriteFrame(const uint8_t* data, uint32_t size);
  ChunkResult WriteDummy(uint32_t frame);
  ChunkResult WriteAudio(const uint8_t* data, uint32_t size, const uint8_t* trailer, uint32_t trailerSize,
                         uint32_t frame);
  ChunkResult WriteHead();
  // The waiting chunks as far as they are ready (all of them, waiting for the workers, with wait). A
  // stop request ends the writing at once: the file then ends with the chunk written last.
  ChunkResult WritePending(bool wait);
  // The waiting chunks up to the oldest frame being encoded, which frees its worker (unless a stop
  // request ends the writing first).
  ChunkResult WriteUntilWorkerFree();
  // Frames of a recording whose frame rate is 0 could be given neither a period nor a time.
  bool HasFrameRate(AVIDec& decoder, const std::optional<Header>& header) const;
  bool OpenFile(AVIDec& decoder, const std::optional<Header>& header);
  // Finishes the movie data and writes the side data and the header behind it: false when any of it
  // was not written.
  bool CloseFile();
  // A file that could not be written: it is closed as it stands, the user is told, and the job ends.
  Next WriteFailed();
  // The card read from has gone: the file being written is removed and the job gives up (WM_JOB_FAILED
  // -9 asks the user to check the card), rather than close it whole without the rest.
  Next SourceLost();

  SaveJobHost& host_;
  SaveRequest request_;
  PZAVICodec writer_;
  SaveFramePipeline pipeline_;
  std::deque<Pending> pending_;
  Header fileHeader_{};
  SaveSideData side_;
  uint32_t frameCounter_ = 0;
  bool fileHasVideo_ = false;  // a frame stands in the file (or waits for it) that a repeat can show again
  int32_t fileRecordings_ = 0;
  int32_t part_ = 0;
  uint32_t ownerValue_ = 0;
  SaveFrameClass frameClass_ = SaveFrameClass::Copy;
  uint32_t frameWidth_ = 0, frameHeight_ = 0;
  VideoFormat written_{};
  std::string fileName_;
  std::vector<uint8_t> audio_;
  std::vector<std::string> saved_;
};

// The save job over its groups: WM_JOB_STARTED, each group in turn, WM_JOB_FINISHED. True when every
// group was saved or a stop request ended the job; false when it gave up (WM_JOB_FAILED follows).
// saved, when given, receives the names of the files closed complete.
bool SaveGroups(SaveJobHost& host, const std::vector<SaveRequest>& requests, std::vector<std::string>* saved = nullptr);
