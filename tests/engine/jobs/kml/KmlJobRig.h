// A media controller running the KML jobs over a recording list whose side data the test hands in,
// with its messages kept by a recording window.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ctrl/EngineMessages.h"
#include "engine/ctrl/PZCtrl.h"
#include "engine/jobs/FakeJobSource.h"
#include "engine/jobs/JobRun.h"
#include "engine/list/RecordingFilter.h"
#include "engine/sidedata/FakeRecorderData.h"
#include "fixtures/Bytes.h"
#include "fixtures/TempDir.h"
#include "platform/RecordingTarget.h"

namespace kml_test {

// A GPS record in the recorder's 32 bytes.
inline std::vector<uint8_t> GpsRecord(char status, uint16_t latW, uint16_t latF, uint8_t latD, char latH, uint16_t lonW,
                                      uint16_t lonF, uint8_t lonD, char lonH) {
  fixtures::Bytes b;
  b.U16(0).U8(static_cast<uint8_t>(status)).U16(latW).U16(latF).U8(latD).U8(static_cast<uint8_t>(latH));
  b.U16(lonW).U16(lonF).U8(lonD).U8(static_cast<uint8_t>(lonH)).Zeros(17);
  return b.Data();
}
inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The two fixes of the golden documents, from records 'A' and 'B'.
inline std::vector<uint8_t> FixA() { return GpsRecord('A', 3723, 4567, 4, 'S', 12130, 1200, 4, 'E'); }
inline std::vector<uint8_t> FixB() { return GpsRecord('B', 25, 33, 2, 'N', 121, 5, 1, 'E'); }

// List entries whose recorder data the test gives; the others open no side data.
class SideDataSource : public FakeJobSource {
 public:
  explicit SideDataSource(int entries, int type = kSourceCard)
      : FakeJobSource(type, std::vector<PZFileInfo>(static_cast<size_t>(entries))) {}

  // Gives the recorder data only; the jobs that read it need no reader.
  AVIDec* OpenSideDataCodec(int index, PZCodecInstance** recorderData) override {
    opened.push_back(index);
    auto it = data.find(index);
    *recorderData = it == data.end() ? nullptr : it->second.get();
    return nullptr;
  }
  void ReleaseSideDataCodec(PZCodecInstance* recorderData) override { released.push_back(recorderData); }

  void Give(int index, std::vector<uint8_t> gps) {
    data[index] = std::make_unique<FakeRecorderData>();
    data[index]->gps = std::move(gps);
  }

  std::map<int, std::unique_ptr<FakeRecorderData>> data;
  std::vector<int> opened;
  std::vector<PZCodecInstance*> released;
};

class KmlJobRig {
 public:
  explicit KmlJobRig(JobSource* source) {
    ctrl.m_hNotifyWnd = &window;
    ctrl.m_JobCtx.SetSource(source);
  }
  // Runs the job to its end; the ids of the messages it sent and posted.
  std::vector<uint32_t> Run(uint32_t job, const std::vector<GroupJobRequest>& requests, uint32_t count) {
    return RunJobToEnd(ctrl, window, job, requests, count, 3);
  }

  fixtures::TempDir dir;
  platform::RecordingTarget window;
  PZCtrl ctrl;
};

// The job's last message: the KML failure naming the document.
inline void ExpectNotWritten(KmlJobRig& rig, const std::string& path) {
  const std::vector<platform::Message> messages = rig.window.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().id, WM_JOB_FAILED);
  EXPECT_EQ(messages.back().lParam, kJobKmlNotWritten);
  const std::string* named = messages.back().Payload<std::string>();
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(*named, path);
}

}  // namespace kml_test
