// One run of a card tool's worker, as the tool box would see it: the worker's messages land on a
// recording target in place of the tool box.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "engine/ctrl/PZCtrl.h"
#include "platform/RecordingTarget.h"
#include "storage/cardwriter/CDiskSystem.h"
#include "toolbox/core/CardToolWorker.h"

namespace toolboxtest {

// A worker's run: its messages as the tool box would receive them.
struct WorkerRun {
  PZCtrl ctrl;
  platform::RecordingTarget toolBox;
  std::atomic<int> formatDone{0};
  toolbox::CardToolWorker worker;

  toolbox::CardToolJob Job(toolbox::CardTool tool) {
    toolbox::CardToolJob job;
    job.tool = tool;
    job.controller = &ctrl;
    job.drive = "D:\\";
    job.toolBox = &toolBox;
    job.loadTemplate = [] { return std::optional(CDiskSystem::MakePcAreaTemplate()); };
    job.formatDone = &formatDone;
    return job;
  }
  // Runs the job to its end: its done message.
  platform::Message Finish(toolbox::CardToolJob job, uint32_t doneId) {
    EXPECT_TRUE(worker.Start(std::move(job)));
    EXPECT_FALSE(worker.Start(Job(toolbox::CardTool::SpeedTest))) << "one worker at a time";
    worker.Join();
    EXPECT_TRUE(toolBox.WaitUntilHandled(10000));
    const std::vector<platform::Message> all = toolBox.Messages();
    EXPECT_FALSE(all.empty());
    EXPECT_EQ(all.back().id, doneId) << "the done message is the worker's last";
    EXPECT_EQ(toolBox.Count(doneId), 1u);
    EXPECT_EQ(all.back().wParam, worker.Id());
    return all.back();
  }
  std::vector<int> Progress() const {
    std::vector<int> values;
    for (const platform::Message& m : toolBox.Messages())
      if (m.id == toolbox::WM_TOOLBOX_PROGRESS) values.push_back(int(m.lParam));
    return values;
  }
};

}  // namespace toolboxtest
