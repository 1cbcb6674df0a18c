// The recording player: the one class built on the player core. It owns the four playback codecs
// (two for recordings in ordinary files, two for recordings on the card) besides the list's side-data
// codecs, implements the core's hooks, and turns the core's events into window messages to the main
// window through the media controller. Frames go to the controller's first-channel video context and
// audio chunks to the process-wide sound renderer, each first copied into the staging area of the
// first channel's frame queues (so that the player's rings may be reused at once).
//
// Messages that announce data (the G-sensor header and samples, event marks) carry copies as their
// payload: the receiver never reads the player's buffers. The hooks run on the play thread, and on the
// commanding thread only while the play thread does not run; nothing here takes a lock of its own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/list/RecordingList.h"
#include "engine/player/PlayCtrl.h"
#include "engine/queue/Frame.h"
#include "engine/sidedata/GSensorData.h"
#include "engine/sidedata/GpsTrack.h"
#include "storage/recorder/PZAVICodec.h"
#include "storage/recorder/PZCardAVICodec.h"

class PZCtrl;
class CVBuffer2;
class CABuffer2;
class CVideoCtx;
class CDSoundRenderer;

constexpr size_t kEventMarkCount = 256;  // a ring indexed by one byte

// A mark the recorder stored in an audio chunk's user block: posted when the frames reach its time.
struct EventMark {
  int64_t timestamp = 0;  // ns
  uint32_t size = 0;      // bytes of the user block (header and payload)
  std::array<uint8_t, kUserBlockRoom> block{};
};

class MediaPlayCtrl : public PlayCtrl, public RecordingList, private RecordingList::Player {
 public:
  // The renderer is the process-wide one unless a test gives its own.
  explicit MediaPlayCtrl(PZCtrl* controller, CDSoundRenderer* renderer = nullptr);
  ~MediaPlayCtrl() override;

  // Unloads the core and empties the list; 2 plays from the card, any other type from ordinary files.
  void SetSourceType(int type);

  // Side data of the recording that plays (from the opened event).
  void LoadGPSData();
  int LoadGSensorData();
  // The track of list entries first .. first + count - 1; none without a controller.
  std::vector<_GpsValEntry> GetGPSData(int first, int count);

  uint32_t GetCurrentFrame() const { return m_nCurrentFrame.load(); }
  // For the diagnostics and the headless tools: the frames the video context presented, and the
  // milliseconds of sound the renderer took (it plays each chunk as one second), since construction.
  uint64_t FramesShown() const { return m_nFramesShown.load(); }
  uint64_t SoundMsTaken() const { return m_nSoundMs.load(); }
  PZCtrl* Controller() const { return m_pCtrl; }

 protected:
  int OnVideoFrame(MediaFrame* frame) override;
  int OnAudioFrame(MediaPacket* packet, uint32_t* queuedMs) override;
  int OnNotify(int event, void* data) override;

  // The descriptors last handed to the outputs.
  const _frame_t& VideoDescriptor() const { return m_VideoDesc; }
  const _frame_t& AudioDescriptor() const { return m_AudioDesc; }

 private:
  // RecordingList::Player
  int OpenSingleFile(const std::string& path) override { return OpenSingle(path); }
  void ReplacePlayList(const std::vector<ListFileInfo>& list) override { SetPlayList(list); }
  void EmptyPlayList() override { ClearPlayList(); }

  void OnOpened(MediaDecoderInstance* decoder);
  void OnClosed();
  void OnEnd();
  void OnPosition(uint32_t frame);
  void TakeQueues();
  void StopSound();
  void EmptyEventMarks();
  void PostDueEventMark(int64_t timestamp);
  void PostGSensorInfo();
  bool StageVideo(const MediaFrame& frame);
  bool StageAudio(const MediaPacket& packet);

  PZCtrl* m_pCtrl;
  CDSoundRenderer* m_pRenderer;
  PZAVICodec m_FileCodec[2];      // playback codecs A and B of ordinary files
  PZCardAVICodec m_CardCodec[2];  // of card recordings

  std::atomic<uint32_t> m_nCurrentFrame{0};
  std::atomic<uint64_t> m_nFramesShown{0};
  std::atomic<uint64_t> m_nSoundMs{0};
  GpsTrack m_Gps;
  GSensorData m_GSensor;
  std::array<EventMark, kEventMarkCount> m_Marks;
  uint8_t m_nMarkWrite = 0, m_nMarkRead = 0;

  _frame_t m_VideoDesc{};
  _frame_t m_AudioDesc{};
  CVBuffer2* m_pVBuf = nullptr;
  CABuffer2* m_pABuf = nullptr;
  CVideoCtx* m_pVideoCtx = nullptr;
  uint8_t* m_pVStage = nullptr;
  uint8_t* m_pAStage = nullptr;
};
