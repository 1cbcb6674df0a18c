// What the tests of krbjob's job commands share: running the tools in a private folder, and reading
// a job's output, one JSON line per message and the summary line last.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixtures/TempDir.h"
#include "tools/ToolRun.h"

class KrbJobFixture : public ::testing::Test {
 protected:
  static constexpr int kJobFinished = 8025, kJobProgress = 8026, kJobFailed = 8032, kRepairDone = 8033;

  tools_test::Result Run(const std::string& command) { return tools_test::RunTool(std::string(KRB_TOOLS_DIR) + "/" + command, dir); }
  static std::string Quoted(const std::string& path) { return "'" + path + "'"; }
  // The message numbers of the lines before the summary, and the summary.
  static std::vector<int> Ids(const tools_test::Result& r, nlohmann::json* summary) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    std::vector<int> ids;
    if (lines.empty()) return ids;
    *summary = lines.back();
    for (size_t i = 0; i + 1 < lines.size(); ++i) ids.push_back(lines[i]["msg"].get<int>());
    return ids;
  }
  // What krbinspect card reads of the image.
  nlohmann::json Inspect(const std::string& image) {
    const tools_test::Result r = Run("krbinspect card " + Quoted(image));
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  fixtures::TempDir dir;
};
