/*
 * Turns the player core's hooks into pictures, sound and window messages. An opened event selects
 * the recorder-data codec, takes the frame queues and loads GPS, G-sensor and header data; the
 * frames and packets that follow depend on that state. Audio packets bring event marks into a
 * ring, and video frames take them out once their timestamps reach the mark's time. Position,
 * pause, stop and end events silence the renderer, and all of these but position also empty the
 * ring.
 */
#include "engine/player/MediaPlayCtrl.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/audio/CDSoundRenderer.h"
#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/queue/CABuffer2.h"
#include "engine/queue/CVBuffer2.h"
#include "engine/video/CVideoCtx.h"
#include "platform/Trace.h"

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
constexpr int kPlayerAudioStop = 12;  // the core never raises it
constexpr unsigned kDrainStepMs = 10;
constexpr uint64_t kChunkMs = 1000;  // the recorder writes one audio chunk a second

}  // namespace

MediaPlayCtrl::MediaPlayCtrl(PZCtrl* controller, CDSoundRenderer* renderer)
    : RecordingList(this), m_pCtrl(controller), m_pRenderer(renderer ? renderer : &CDSoundRenderer::Instance()) {
  // Codec pair and recorder data match the list's initial source type, ordinary files, so the
  // player is usable before the first SetSourceType.
  SetRecorderData(&m_FileCodec[0]);
  SetCodecs(&m_FileCodec[0], &m_FileCodec[1]);
  m_pRenderer->Init(m_pCtrl ? m_pCtrl->m_hVideoWnd[0] : nullptr);
}

MediaPlayCtrl::~MediaPlayCtrl() {
  // the core's threads call our hooks: they end before anything of ours goes
  Unload();
}

// The core is unloaded first because the codecs it may be playing from are about to be exchanged.
// The branch tests the type that ResetList took, not the argument: a type of 5 becomes 1 and
// selects the file codecs.
void MediaPlayCtrl::SetSourceType(int type) {
  Unload();
  if (ResetList(type) == kSourceCard) {
    SetRecorderData(&m_CardCodec[0]);
    SetCodecs(&m_CardCodec[0], &m_CardCodec[1]);
  } else {
    SetRecorderData(&m_FileCodec[0]);
    SetCodecs(&m_FileCodec[0], &m_FileCodec[1]);
  }
}

void MediaPlayCtrl::LoadGPSData() {
  if (!m_pCtrl) return;
  PZCodecInstance* data = RecorderData();
  if (data)
    m_Gps.Load(*data);
  else
    m_Gps.Clear();
}

// Without a controller nothing is loaded and the result is -1. Otherwise the header is posted even
// when no samples were found, so the window also learns of a recording without them; the samples
// follow only if the header gives a size above 0.
int MediaPlayCtrl::LoadGSensorData() {
  if (!m_pCtrl) return -1;
  m_GSensor = GSensorData{};
  if (PZCodecInstance* data = RecorderData()) m_GSensor = LoadGSensorSamples(*data);
  PostGSensorInfo();
  if (m_GSensor.info.byteSize > 0) m_pCtrl->PostMessage(WM_GSENSOR_DATA, 0, platform::MakePayload(m_GSensor.samples));
  return 0;
}

void MediaPlayCtrl::PostGSensorInfo() { m_pCtrl->PostMessage(WM_GSENSOR_INFO, 0, platform::MakePayload(m_GSensor.info)); }

std::vector<_GpsValEntry> MediaPlayCtrl::GetGPSData(int first, int count) {
  if (!m_pCtrl) return {};
  return RecordingList::GetGPSData(first, count);
}

// The staging areas keep, behind their wrap points, room for one item of the largest size; a larger
// one would run past the area and is refused before it is copied.
bool MediaPlayCtrl::StageVideo(const MediaFrame& frame) {
  uint8_t* area = m_pVBuf ? m_pVBuf->GetDataArea() : nullptr;
  if (!area || !m_pVStage) return false;
  if (frame.size > kVideoStagingItemMax) {
    PlayerTrace("MediaPlayCtrl::OnVideoFrame - frame %u of %u bytes is too large to be shown\n", frame.frameNumber,
                frame.size);
    return false;
  }
  std::memcpy(m_pVStage, frame.data, frame.size);
  m_VideoDesc.fdata = m_pVStage;
  // Wrapping is decided after the copy. An item that starts one byte before the wrap point is
  // still stored whole, running into the room behind it, and the next one starts at the area's
  // beginning.
  m_pVStage = m_pVStage + frame.size < area + kVideoStagingWrap ? m_pVStage + frame.size : area;
  return true;
}

bool MediaPlayCtrl::StageAudio(const MediaPacket& packet) {
  uint8_t* area = m_pABuf ? m_pABuf->GetDataArea() : nullptr;
  if (!area || !m_pAStage) return false;
  if (packet.size > kAudioStagingItemMax) {
    PlayerTrace("MediaPlayCtrl::OnAudioFrame - a chunk of %u bytes is too large to be played\n", packet.size);
    return false;
  }
  std::memcpy(m_pAStage, packet.data, packet.size);
  m_AudioDesc.fdata = m_pAStage;
  m_pAStage += packet.size;
  if (m_pAStage >= area + kAudioStagingWrap) m_pAStage = area;
  return true;
}

int MediaPlayCtrl::OnVideoFrame(MediaFrame* frame) {
  _frame_t& d = m_VideoDesc;
  d.ftype = frame->format.code == kVideoH264 ? ft_h264 : ft_mjpeg;
  d.fsize = frame->size;
  // Nanoseconds are cut to whole seconds and added to the recording's start: a timestamp of
  // 2,500,000,000 with a start of 1,000 gives 1,002. If no header was loaded the start is 0, and
  // the time is just the offset.
  d.time = static_cast<uint64_t>(frame->timestamp / kNsPerSecond + GetStartTime());
  d.frameNumber = frame->frameNumber;
  d.setupSize = 0;
  d.setupData = nullptr;
  d.gpsStatus = kGpsNone;
  if (m_pCtrl) d.speedCode = m_pCtrl->m_nSpeedCode;
  // Comes before staging, so a mark is posted on time even if its frame is too large to be shown.
  PostDueEventMark(frame->timestamp);
  const bool staged = StageVideo(*frame);
  m_Gps.Report(frame->frameNumber, &d);
  if (staged && m_pVideoCtx && m_pVideoCtx->ShowFrame(&d) == 0) ++m_nFramesShown;
  m_nCurrentFrame = frame->frameNumber;
  return 0;
}

int MediaPlayCtrl::OnAudioFrame(MediaPacket* packet, uint32_t* queuedMs) {
  if (packet->userBlock && packet->userBlockSize > 0) {
    // The one-byte index goes from 255 back to 0 by itself, which fits the ring's 256 entries;
    // changing the entry count would need explicit wrapping here and in PostDueEventMark.
    EventMark& mark = m_Marks[m_nMarkWrite++];
    mark.timestamp = packet->timestamp;
    mark.size = std::min<uint32_t>(packet->userBlockSize, kUserBlockRoom);
    std::memcpy(mark.block.data(), packet->userBlock, mark.size);
  }
  // A packet may carry a user block alone; its mark has been stored by now, and having no sound
  // counts as success.
  if (!packet->data) return 0;
  if (packet->format.code == 0) return -1;  // the format tag
  _frame_t& d = m_AudioDesc;
  d.fsize = packet->size;
  d.ftype = ft_imaadpcm;
  // Unlike the video descriptor, this keeps the packet's own timestamp, without conversion to
  // seconds or the start time.
  d.time = static_cast<uint64_t>(packet->timestamp);
  if (m_pCtrl) d.speedCode = m_pCtrl->m_nSpeedCode;
  if (!StageAudio(*packet)) return -1;
  const int r = m_pRenderer ? m_pRenderer->Process(&d, queuedMs) : 0;
  if (r == 0 && m_pRenderer) m_nSoundMs += kChunkMs;
  return r;
}

// Posts at most one mark per frame, the oldest: if two are due at once, the second goes out with
// the next frame. Equal indexes mean that none is waiting.
void MediaPlayCtrl::PostDueEventMark(int64_t timestamp) {
  if (m_nMarkRead == m_nMarkWrite || timestamp < m_Marks[m_nMarkRead].timestamp) return;
  const EventMark& mark = m_Marks[m_nMarkRead++];
  if (m_pCtrl)
    m_pCtrl->PostMessage(WM_EVENT_MARK, 0,
                         platform::MakePayload(std::vector<uint8_t>(mark.block.begin(), mark.block.begin() + mark.size)));
}

void MediaPlayCtrl::EmptyEventMarks() { m_nMarkWrite = m_nMarkRead = 0; }

void MediaPlayCtrl::StopSound() {
  if (m_pRenderer) m_pRenderer->Stop();
}

// Needs a controller. A staging pointer is set only when its queue exists and starts; while it is
// null, StageVideo or StageAudio refuses its items.
void MediaPlayCtrl::TakeQueues() {
  m_pVBuf = m_pCtrl->m_pVBuf[0];
  m_pABuf = m_pCtrl->m_pABuf[0];
  if (m_pVBuf && m_pVBuf->Start(&m_VideoDesc)) m_pVStage = m_pVBuf->GetDataArea();
  if (m_pABuf && m_pABuf->Start(&m_AudioDesc)) m_pAStage = m_pABuf->GetDataArea();
}

// The recorder data must be switched to the codec that opened before the GPS, G-sensor and header
// loads below, since they read through it. With two codecs per source, either one may be the
// opened one.
void MediaPlayCtrl::OnOpened(MediaDecoderInstance* decoder) {
  for (int i = 0; i < 2; ++i) {
    if (GetSourceType() == kSourceCard ? decoder == &m_CardCodec[i] : decoder == &m_FileCodec[i])
      SetRecorderData(GetSourceType() == kSourceCard ? static_cast<PZCodecInstance*>(&m_CardCodec[i])
                                                     : static_cast<PZCodecInstance*>(&m_FileCodec[i]));
  }
  if (m_pCtrl) {
    if (m_pVideoCtx) {
      m_pVideoCtx->ForgetFrame();
      m_pCtrl->ResetSnapshotMessage();
    }
    if (!m_pVBuf) TakeQueues();
  }
  const WaveFormat* stream = decoder ? decoder->GetStreamInfo() : nullptr;
  if (stream && stream->formatTag != 0 && m_pRenderer)
    m_pRenderer->SetFormat(stream->formatTag, stream->channels, stream->samplesPerSec, stream->bitsPerSample);
  if (m_pCtrl) m_pVideoCtx = m_pCtrl->m_pVideoCtx[0];
  LoadGPSData();
  LoadGSensorData();
  // Sets the start time that OnVideoFrame adds to each timestamp.
  LoadHeader();
  m_nCurrentFrame = 0;
  EmptyEventMarks();
}

void MediaPlayCtrl::OnClosed() {
  if (m_pVideoCtx) {
    if (m_pCtrl) m_pCtrl->ResetSnapshotMessage();
    m_pVideoCtx->ForgetFrame();
  }
  // A header with size 0 tells the window that the samples no longer apply. The samples themselves
  // stay until the next load.
  if (!m_GSensor.samples.empty() && m_pCtrl) {
    m_GSensor.info.byteSize = 0;
    PostGSensorInfo();
  }
}

void MediaPlayCtrl::OnEnd() {
  if (m_pCtrl) {
    // the hooks push no descriptor in this play mode, so the queues are empty at once
    while ((m_pVBuf && m_pVBuf->GetCount() > 0) || (m_pABuf && m_pABuf->GetCount() > 0))
      std::this_thread::sleep_for(std::chrono::milliseconds(kDrainStepMs));
    m_pCtrl->PostMessage(WM_PLAYER_END, 0);
  }
  StopSound();
  EmptyEventMarks();
}

// A position equal to the current frame needs no action. The current frame is not changed here;
// the next video frame sets it.
void MediaPlayCtrl::OnPosition(uint32_t frame) {
  if (frame == m_nCurrentFrame.load()) return;
  if (!m_Gps.Empty()) m_Gps.PlaceAt(frame);
  if (m_pCtrl) m_pCtrl->PostMessage(WM_PLAY_POSITION, static_cast<intptr_t>(frame));
  StopSound();  // sound starts again with the next packet
}

// The type behind data depends on the event: a decoder for opened, a 32-bit unsigned number for
// position, frame count and list index, a signed one for speed. Each cast must match what the core
// passes.
int MediaPlayCtrl::OnNotify(int event, void* data) {
  switch (event) {
    case kPlayerOpened:
      OnOpened(static_cast<MediaDecoderInstance*>(data));
      break;
    case kPlayerClosed:
      OnClosed();
      break;
    case kPlayerPaused:
    case kPlayerStopped:
      StopSound();
      EmptyEventMarks();
      break;
    case kPlayerEnd:
      OnEnd();
      break;
    case kPlayerPosition:
      OnPosition(*static_cast<uint32_t*>(data));
      break;
    case kPlayerFrameCount:
      if (m_pCtrl) {
        m_pCtrl->PostMessage(WM_FILE_OPENED, static_cast<intptr_t>(*static_cast<uint32_t*>(data)));
        m_pCtrl->PostMessage(WM_FILE_INFO, 0);
        m_pCtrl->PostMessage(WM_PLAY_POSITION, 0);
      }
      break;
    case kPlayerListIndex:
      if (m_pCtrl) m_pCtrl->PostMessage(WM_PLAY_NEXT, static_cast<intptr_t>(*static_cast<uint32_t*>(data)));
      break;
    case kPlayerAudioStop:
      StopSound();
      break;
    case kPlayerSpeed:
      if (*static_cast<int32_t*>(data) != kSpeedNormal) StopSound();
      break;
    default:
      break;  // started, next follows: nothing to do
  }
  return 0;
}
