/*
 * Saves groups of recordings as AVI files: SaveGroups runs one writer for each request, and the
 * writer joins up to 14 recordings in a file. Each chunk goes from the decoder to a video or audio
 * step, which writes it at once or queues it in pending_ behind frames the pipeline is still
 * encoding. Recoded entries in pending_ and frames in the pipeline are added and dropped in step,
 * so the file keeps the recorded order. A fileRecordings_ of 14 means that no file is open. Next
 * and ChunkResult carry a failure or a stop up to Run.
 */
#include "engine/jobs/save/SaveGroupWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/ctrl/EngineMessages.h"
#include "engine/jobs/save/SaveAudio.h"
#include "engine/jobs/save/SaveFileName.h"
#include "engine/jobs/save/SaveStamp.h"
#include "platform/LittleEndian.h"
#include "platform/Trace.h"
#include "storage/avi/AVIDec.h"
#include "storage/avi/FourCC.h"
#include "storage/cardwriter/UiServices.h"
#include "storage/recorder/PZCodecInstance.h"

namespace {

// "Make sure the disk capacity is adequate !!"
constexpr uint32_t kDiskCapacityStringId = 353;

constexpr char kFileHeaderVersion[4] = {'0', '5', '0', '0'};
// Recorder-header places the file header takes from its first recording or fills itself.
constexpr size_t kHeaderCopiedFirst = 4;  // bytes 4-35: sizes, codes, date, frames ...
// Exclusive end: 36 - 4 = 32 bytes are copied, the index, rate, date and frame count places among
// them.
constexpr size_t kHeaderCopiedEnd = 36;
constexpr size_t kHeaderIndexAt = 16;     // the recording's directory slot: not the file's
constexpr size_t kHeaderFpsAt = 17;
constexpr size_t kHeaderDateAt = 18;
constexpr size_t kHeaderFramesAt = 32;
constexpr size_t kHeaderOwnerAt = 36;     // bytes 36-43: owner id and flags
constexpr size_t kHeaderOwnerEnd = 44;

constexpr AVIEncCodec kSavedVideoCodec = {{'M', 'J', 'P', 'G'}, {'M', 'J', 'P', 'G'}, 3};
constexpr AudioFormat kSavedAudio = {kAudio16Mono, kSavedAudioRate};

}  // namespace

// fileRecordings_ starts at 14, the value for no open file, so the first usable recording opens
// one.
SaveGroupWriter::SaveGroupWriter(SaveJobHost& host, const SaveRequest& request, unsigned workers)
    : host_(host),
      request_(request),
      pipeline_(workers, SaveFramePipeline::FramesInHandFor(workers)),
      fileRecordings_(kRecordingsPerSavedFile),
      audio_(kSavedAudioBufferBytes) {
  // The version is set once for all files of the group: OpenFile copies from byte 4 on and leaves
  // these four alone.
  std::memcpy(fileHeader_.data(), kFileHeaderVersion, sizeof kFileHeaderVersion);
}

// EndGroup still closes the open file, so a stopped save keeps what was written; GiveUp returns at
// once without closing it as whole.
bool SaveGroupWriter::Run() {
  for (int32_t j = 0; j < request_.count; ++j) {
    const Next next = SaveRecording(uint64_t{request_.first} + static_cast<uint64_t>(j));
    if (next == Next::GiveUp) return false;
    if (next == Next::EndGroup) break;
  }
  // Closes a file that did not fill up. Of 20 usable recordings the first 14 were closed in
  // SaveRecording and the last 6 are closed here; after exactly 14 nothing is open.
  if (fileRecordings_ != kRecordingsPerSavedFile && !CloseFile()) {
    WriteFailed();
    return false;
  }
  return true;
}

// A recording that cannot be used is skipped with Next::Recording and not counted, so the limit of
// 14 applies only to recordings whose chunks were gone through. A failed open ends the group only
// when the host reports the source lost.
SaveGroupWriter::Next SaveGroupWriter::SaveRecording(uint64_t index) {
  const std::optional<SaveJobHost::Recording> recording = host_.OpenRecording(index);
  if (!recording) {
    if (host_.SourceLost()) return SourceLost();
    KRB_TRACE("CSourceBoxCtx:: media_codec %d == NULL\n", static_cast<int>(index));
    return Next::Recording;
  }
  if (host_.IsStopRequested()) {
    KRB_TRACE("FATSaveByGroup - !m_running 1\n");
    return Stopped();
  }
  AVIDec& decoder = *recording->decoder;
  PZCodecInstance& data = *recording->data;
  std::optional<Header> header;
  uint32_t headerSize = 0;
  if (uint8_t* bytes = data.ReadHeaderData(&headerSize)) {
    // A header shorter than the full size is treated as none. The bytes are copied because the
    // buffer goes back to data right after.
    if (headerSize >= kPZAviHeaderSize) std::memcpy(header.emplace().data(), bytes, kPZAviHeaderSize);
    data.FreeData(bytes);
  }
  if (!HasFrameRate(decoder, header)) {
    KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 - recording %d has no frame rate\n", static_cast<int>(index));
    return Next::Recording;
  }
  // The file is opened this late because the recording that opens it supplies its frame size, rate
  // and header.
  if (fileRecordings_ == kRecordingsPerSavedFile && !OpenFile(decoder, header)) return Next::GiveUp;
  KRB_TRACE("FATSaveByGroup - Check AVI ... \n");
  // This has to come before SaveChunks: frameCounter_ still holds the frames of the earlier
  // recordings, which is the number this recording's first frame gets in the file.
  side_.Gather(data, static_cast<uint16_t>(frameCounter_));
  if (frameCounter_ == 0) side_.ClearHeaderFields();
  if (host_.IsStopRequested()) {
    KRB_TRACE("FATSaveByGroup - !m_running 2\n");
    return Stopped();
  }
  AVIReadCtx* ctx = decoder.GetReadCtx();
  if (!ctx || !ctx->hasIndex || ctx->index.empty()) {
    KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 - Index Table Error \n");
    return Next::Recording;
  }
  // Set again for each recording, so the last one to get here decides the value that CloseFile
  // passes on.
  ownerValue_ = ctx->magic == FourCC("QIFF") ? platform::Le32(fileHeader_.data() + kHeaderOwnerAt) : 0;
  const Next next = SaveChunks(decoder, *ctx);
  if (next == Next::GiveUp) return next;
  // A recording cut short by a stop counts too. If it is the fourteenth, the file is closed here
  // and Run, finding 14, does not close it again.
  if (++fileRecordings_ == kRecordingsPerSavedFile) {
    ++part_;
    if (!CloseFile()) return WriteFailed();
  }
  return next;
}

SaveGroupWriter::Next SaveGroupWriter::SaveChunks(AVIDec& decoder, AVIReadCtx& ctx) {
  // the record is made for this recording's frame size and goes with it
  AVIChunk* chunk = nullptr;
  // Chunk records belong to the decoder that made them, so the owner gives them back through it on
  // every way out of the loop.
  auto free = [&](AVIChunk* c) { decoder.FreeChunk(c); };
  std::unique_ptr<AVIChunk, decltype(free)> owned(nullptr, free);
  // Starts anew for each recording, since offsets can only be compared within one index.
  uint32_t previousOffset = 0;
  for (uint32_t n = 0; n < ctx.index.size(); ++n) {
    if (host_.IsStopRequested()) {
      KRB_TRACE("FATSaveByGroup - !m_running 3\n");
      return Stopped();
    }
    const bool read = decoder.ReadChunk(&chunk, n) != nullptr;
    // Ownership follows the pointer before the result is tested, so a record that came with a
    // failed read is given back as well.
    if (chunk != owned.get()) owned.reset(chunk);
    if (!read) {
      if (host_.SourceLost()) return SourceLost();
      KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 - ReadChunkDataByIndex == NULL \n");
      continue;
    }
    const AviIndexEntry entry = ctx.index[n];
    ChunkResult result;
    if (chunk->id == kIdVideoDb || chunk->id == kIdVideoDc) {
      result = VideoStep(entry, *chunk, previousOffset);
    } else if (chunk->id == kIdAudio) {
      result = AudioStep(*chunk, ctx);
    } else {
      KRB_TRACE("FATSaveByGroup -data error index %d \n", static_cast<int>(frameCounter_));
      continue;
    }
    // Audio entries move this on too: a frame counts as repeated only when the last chunk handled
    // had the same offset.
    previousOffset = entry.offset;
    // Writes whatever is ready after each chunk without waiting, so the queue drains while the
    // workers encode.
    if (result == ChunkResult::Written) result = WritePending(false);
    if (result == ChunkResult::GiveUp) return Next::GiveUp;
    // A chunk that was not written fails the file even when a stop request came meanwhile: the file
    // would otherwise be closed as if whole.
    if (result == ChunkResult::WriteFailed) return WriteFailed();
    if (host_.IsStopRequested()) {
      KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2  Stop...\n");
      return Stopped();
    }
  }
  // Waits for the rest, because the next step may close the file or set the coders up for another
  // one, and neither may happen with frames in hand.
  const ChunkResult rest = WritePending(true);
  if (rest == ChunkResult::GiveUp) return Next::GiveUp;
  if (rest == ChunkResult::WriteFailed) return WriteFailed();
  // A stop ends WritePending early with entries left in the queue; Stopped discards them before
  // the file is closed.
  if (host_.IsStopRequested()) {
    KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2  Stop...\n");
    return Stopped();
  }
  return Next::Recording;
}

SaveGroupWriter::Next SaveGroupWriter::Stopped() {
  // the file ends with the last chunk written: what was still being encoded is left out, and counted
  // in nothing
  pipeline_.DropAll();
  // The oldest entry not written tells how many frames the file holds: with frames 0 to 6 written
  // and 7 waiting, the count becomes 7. A waiting audio entry carries the count of frames before
  // it, so it gives the right number too.
  if (!pending_.empty()) frameCounter_ = pending_.front().frame;
  pending_.clear();
  // The main window stops the job when the card goes, and that stop may come before any read has
  // failed: the file then lacks the rest of its recordings, and closed whole it would pass for the
  // group's save.
  if (host_.SourceLost()) return SourceLost();
  return Next::EndGroup;
}

// A repeated or new frame takes its number from frameCounter_ before the counter moves on. Repeats
// are counted as well, so the stamps of later frames stay in time.
SaveGroupWriter::ChunkResult SaveGroupWriter::VideoStep(const AviIndexEntry& entry, const AVIChunk& chunk,
                                                        uint32_t previousOffset) {
  const uint32_t frame = frameCounter_;
  if (entry.offset == previousOffset) {
    // the recorder repeated the previous frame: the index shows it again, no data is written
    if (!fileHasVideo_) {
      KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 - no frame to repeat at frame index %d\n", static_cast<int>(frame));
      return ChunkResult::Written;
    }
    ++frameCounter_;
    // A repeat may be written directly only when nothing waits; otherwise it would overtake the
    // frame it repeats.
    if (pending_.empty()) return WriteDummy(frame);
    pending_.push_back({Pending::Kind::Dummy, frame, {}, {}});
    return ChunkResult::Written;
  }
  ++frameCounter_;
  fileHasVideo_ = true;
  // copied frames never wait: nothing of their file goes through the workers
  if (frameClass_ == SaveFrameClass::Copy) return WriteFrame(chunk.data, chunk.size);
  // Give must not meet a full pipeline. With 6 workers 12 frames may be in hand, so a thirteenth
  // first has the oldest one written.
  if (pipeline_.Full()) {
    const ChunkResult oldest = WriteUntilWorkerFree();
    // a stop request left the workers busy: this frame goes with the others not yet written
    if (oldest != ChunkResult::Written || pipeline_.Full()) return oldest;
  }
  std::string stamp = frameClass_ == SaveFrameClass::FieldFrame
                          ? SavedStampText(fileHeader_.data() + kHeaderDateAt, fileHeader_[kHeaderFpsAt], frame)
                          : std::string();
  // The two calls belong together: WriteHead takes the pipeline's oldest frame for the first
  // Recoded entry in the queue.
  pipeline_.Give(chunk.data, chunk.size, std::move(stamp), frame);
  pending_.push_back({Pending::Kind::Recoded, frame, {}, {}});
  return ChunkResult::Written;
}

SaveGroupWriter::ChunkResult SaveGroupWriter::AudioStep(const AVIChunk& chunk, AVIReadCtx& ctx) {
  ++ctx.audioCount;
  const UserTrailer trailer = SavedUserTrailer(chunk);
  if (pending_.empty()) return WriteAudio(chunk.data, chunk.size, trailer.data, trailer.size, frameCounter_);
  // The chunk's record is used again for the next read and the trailer points into it, so audio
  // that has to wait takes copies of both.
  pending_.push_back({Pending::Kind::Audio, frameCounter_, std::vector<uint8_t>(chunk.data, chunk.data + chunk.size),
                      std::vector<uint8_t>(trailer.data, trailer.data + trailer.size)});
  return ChunkResult::Written;
}

SaveGroupWriter::ChunkResult SaveGroupWriter::WriteFrame(const uint8_t* data, uint32_t size) {
  MediaFrame frame{};
  frame.format = written_;
  frame.size = size;
  frame.data = const_cast<uint8_t*>(data);
  return writer_.WriteVideo(&frame) == 0 ? ChunkResult::Written : ChunkResult::WriteFailed;
}

SaveGroupWriter::ChunkResult SaveGroupWriter::WriteDummy(uint32_t frame) {
  if (writer_.WriteDummyVideo() == 0)
    KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 - WriteDummyVideo at frame index %d\n", static_cast<int>(frame));
  return ChunkResult::Written;
}

// A chunk that does not decode to a whole second is no failure: the silence left in audio_ is
// written at the same size, so the sound keeps its length.
SaveGroupWriter::ChunkResult SaveGroupWriter::WriteAudio(const uint8_t* data, uint32_t size, const uint8_t* trailer,
                                                         uint32_t trailerSize, uint32_t frame) {
  if (!ConvertSavedAudio(data, size, audio_.data()))
    KRB_TRACE("CSourceBoxCtx::FATSaveByGroup2 -audio size != %d  at frame index %d \n",
              static_cast<int>(kSavedAudioChunkBytes), static_cast<int>(frame));
  MediaPacket packet{};
  packet.format = kSavedAudio;
  packet.size = kSavedAudioChunkBytes;
  packet.data = audio_.data();
  // The size decides, not the pointer: the data() of an empty vector need not be null.
  packet.userBlock = trailerSize ? const_cast<uint8_t*>(trailer) : nullptr;
  packet.userBlockSize = trailerSize;
  const int result = writer_.WriteAudio(&packet);
  // Sent for each audio chunk handled, about one for a recorded second, even when the write
  // failed.
  host_.Post(WM_JOB_PROGRESS);
  return result == 0 ? ChunkResult::Written : ChunkResult::WriteFailed;
}

// Writes the first entry of a queue that must not be empty. A frame that could not be encoded
// gives GiveUp, without the disk message that WriteFailed shows.
SaveGroupWriter::ChunkResult SaveGroupWriter::WriteHead() {
  const Pending& head = pending_.front();
  ChunkResult result = ChunkResult::Written;
  switch (head.kind) {
    case Pending::Kind::Recoded: {
      const SaveFramePipeline::Encoded encoded = pipeline_.Oldest();
      result = encoded.size < 0 ? ChunkResult::GiveUp : WriteFrame(encoded.data, static_cast<uint32_t>(encoded.size));
      // Dropped only after the write, since the encoded bytes are valid until then, and also after
      // a failure, to keep queue and pipeline in step.
      pipeline_.DropOldest();
      break;
    }
    case Pending::Kind::Dummy:
      result = WriteDummy(head.frame);
      break;
    case Pending::Kind::Audio:
      result = WriteAudio(head.audio.data(), static_cast<uint32_t>(head.audio.size()), head.trailer.data(),
                          static_cast<uint32_t>(head.trailer.size()), head.frame);
      break;
  }
  // Removed last, because head refers to this entry and its audio bytes are read above.
  pending_.pop_front();
  return result;
}

// Without wait it ends at the first frame still being encoded, and audio or repeats behind that
// frame stay queued. A stop also returns Written, so callers ask for it themselves.
SaveGroupWriter::ChunkResult SaveGroupWriter::WritePending(bool wait) {
  while (!pending_.empty() && !host_.IsStopRequested()) {
    if (!wait && pending_.front().kind == Pending::Kind::Recoded && !pipeline_.OldestDone()) break;
    const ChunkResult result = WriteHead();
    if (result != ChunkResult::Written) return result;
  }
  return ChunkResult::Written;
}

// Audio and repeats hold no pipeline slot, so writing goes on until a recoded frame has left: with
// audio, a repeat and frame 40 queued, all three are written.
SaveGroupWriter::ChunkResult SaveGroupWriter::WriteUntilWorkerFree() {
  while (!pending_.empty() && !host_.IsStopRequested()) {
    const bool frees = pending_.front().kind == Pending::Kind::Recoded;
    const ChunkResult result = WriteHead();
    if (result != ChunkResult::Written || frees) return result;
  }
  return ChunkResult::Written;
}

bool SaveGroupWriter::HasFrameRate(AVIDec& decoder, const std::optional<Header>& header) const {
  if (decoder.GetFps() == 0) return false;
  // the stamps count seconds by the file header's rate, which a new file takes from this recording
  if (header) return (*header)[kHeaderFpsAt] != 0;
  // Without a header of its own a recording relies on the rate already in fileHeader_: an open
  // file has one, and a new file would inherit the previous file's.
  return fileRecordings_ != kRecordingsPerSavedFile || fileHeader_[kHeaderFpsAt] != 0;
}

bool SaveGroupWriter::OpenFile(AVIDec& decoder, const std::optional<Header>& header) {
  const VideoFormat* video = decoder.GetVideoFormat();
  frameWidth_ = video ? video->width : 0;
  frameHeight_ = video ? video->height : 0;
  const uint32_t option = host_.JobOption();
  frameClass_ = FrameClassOf(frameWidth_, frameHeight_, option);
  fileName_ = SavedFileName(request_.path, request_.count, part_);
  // The coders are set up before the file is created, so a failure here leaves no new file behind.
  if (frameClass_ != SaveFrameClass::Copy && !pipeline_.Open(frameClass_, frameWidth_, frameHeight_, option)) return false;
  written_ = WrittenVideoFormat(frameClass_, frameWidth_, frameHeight_);
  if (writer_.AVIEnc::Open(fileName_, 0, written_, kSavedVideoCodec, decoder.GetFps(), kSavedAudio, 0, nullptr) != 0) {
    KRB_TRACE("CSourceBoxCtx: AVIFileOpen %s Failed \n", fileName_.c_str());
    return false;
  }
  side_.Clear();
  frameCounter_ = 0;
  fileHasVideo_ = false;
  // Without a header the values of the file before stay in place.
  if (header) {
    std::memcpy(fileHeader_.data() + kHeaderCopiedFirst, header->data() + kHeaderCopiedFirst,
                kHeaderCopiedEnd - kHeaderCopiedFirst);
    fileHeader_[kHeaderIndexAt] = 0;
    std::memcpy(fileHeader_.data() + kHeaderOwnerAt, header->data() + kHeaderOwnerAt, kHeaderOwnerEnd - kHeaderOwnerAt);
  }
  // Set last: a failure above leaves the mark for no open file standing.
  fileRecordings_ = 0;
  return true;
}

// Each call stands to the left of "&& whole", so every closing step runs even when an earlier one
// failed, and one failure is enough to have the file removed.
bool SaveGroupWriter::CloseFile() {
  bool whole = writer_.Finish() == 0;
  whole = side_.Write(writer_) == 0 && whole;
  // The count copied from the first recording is replaced by the file's total, which has to happen
  // before the header is written.
  platform::Put32(fileHeader_.data() + kHeaderFramesAt, frameCounter_);
  whole = writer_.WriteHeaderData(fileHeader_, ownerValue_) == 0 && whole;
  whole = writer_.AVIEnc::Close() == 0 && whole;
  frameCounter_ = 0;
  fileRecordings_ = kRecordingsPerSavedFile;
  if (whole) {
    saved_.push_back(fileName_);
  } else if (std::remove(fileName_.c_str()) == 0) {
    // its index may stand whole in front of side data that was cut: it would pass for a saved file
    KRB_TRACE("FATSaveByGroup - %s not closed whole, removed\n", fileName_.c_str());
  }
  return whole;
}

// Posts WM_JOB_FINISHED itself, because SaveGroups returns without posting it when a group gives
// up.
SaveGroupWriter::Next SaveGroupWriter::WriteFailed() {
  KRB_TRACE("FATSaveByGroup - AVI Write file Fail, Please check your disk !! \n");
  writer_.AVIEnc::Close();
  fileRecordings_ = kRecordingsPerSavedFile;
  // The box comes before the message that ends the job: the main window answers WM_JOB_FINISHED by
  // stopping the job, which would take the box away unread.
  host_.ShowMessage(GetLangString(kDiskCapacityStringId));
  host_.Post(WM_JOB_FINISHED);
  return Next::GiveUp;
}

SaveGroupWriter::Next SaveGroupWriter::SourceLost() {
  KRB_TRACE("FATSaveByGroup - the card has gone, the save gives up\n");
  // the file being written can never be finished: it goes, those closed before stay
  const bool open = writer_.AVIEnc::IsOpen();
  writer_.AVIEnc::Close();
  if (open) std::remove(fileName_.c_str());
  fileRecordings_ = kRecordingsPerSavedFile;
  return Next::GiveUp;
}

bool SaveGroups(SaveJobHost& host, const std::vector<SaveRequest>& requests, std::vector<std::string>* saved) {
  host.Post(WM_JOB_STARTED);
  for (const SaveRequest& request : requests) {
    SaveGroupWriter group(host, request, SaveFramePipeline::WorkerCount());
    const bool done = group.Run();
    // Names are collected before the result is tested, so files closed whole are reported even
    // when the group failed later.
    if (saved) saved->insert(saved->end(), group.SavedFiles().begin(), group.SavedFiles().end());
    if (!done) return false;
    // A stop skips the remaining requests but still counts as a finished job: the message is
    // posted and the result is true.
    if (host.IsStopRequested()) {
      KRB_TRACE("FATSaveByGroup - !m_running 5\n");
      break;
    }
  }
  host.Post(WM_JOB_FINISHED);
  return true;
}
