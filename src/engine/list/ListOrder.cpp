#include "engine/list/ListOrder.h"

#include <algorithm>
#include <ctime>

int64_t HeaderDateToTime(const uint8_t* date) {
  std::tm t{};
  t.tm_year = 2000 + date[0] - 1900;
  t.tm_mon = date[1] - 1;
  t.tm_mday = date[2];
  t.tm_hour = date[3];
  t.tm_min = date[4];
  t.tm_sec = date[5];
  t.tm_isdst = -1;
  const std::time_t v = std::mktime(&t);
  return v == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(v);
}

bool CompareFileDate(const PZFileInfo& a, const PZFileInfo& b) {
  return HeaderDateToTime(a.date.data()) < HeaderDateToTime(b.date.data());
}

void SortFileList(std::vector<PZFileInfo>& list) {
  // Each date is converted once: the comparison's mktime would otherwise run twice per comparison.
  std::vector<std::pair<int64_t, size_t>> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(HeaderDateToTime(list[i].date.data()), i);
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PZFileInfo> sorted;
  sorted.reserve(list.size());
  for (const auto& k : keys) sorted.push_back(std::move(list[k.second]));
  list = std::move(sorted);
}

void GroupFileList(std::vector<PZFileInfo>& list) {
  std::vector<PZFileInfo> grouped;
  grouped.reserve(list.size());
  std::vector<bool> moved(list.size(), false);
  for (size_t first = 0; first < list.size(); ++first) {
    if (moved[first]) continue;
    const uint16_t group = list[first].group;
    for (size_t i = first; i < list.size(); ++i) {
      if (moved[i] || list[i].group != group) continue;
      grouped.push_back(std::move(list[i]));
      moved[i] = true;
    }
  }
  list = std::move(grouped);
}

bool HasNoExtension(const std::string& path) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (*it == '.') return false;
    if (*it == '\\' || *it == '/') return true;
  }
  return true;
}
