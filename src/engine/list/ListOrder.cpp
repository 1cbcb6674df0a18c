#include "engine/list/ListOrder.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <time.h>

namespace {

constexpr std::time_t kNearZoneChange = 7200;  // s: either side of a date, the zone's offset must agree

std::tm BrokenDown(const uint8_t* date) {
  std::tm t{};
  t.tm_year = 2000 + date[0] - 1900;
  t.tm_mon = date[1] - 1;
  t.tm_mday = date[2];
  t.tm_hour = date[3];
  t.tm_min = date[4];
  t.tm_sec = date[5];
  t.tm_isdst = -1;
  return t;
}

long OffsetAt(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

// mktime reads the time zone again at every call (a stat of /etc/localtime each time). Away from a
// change of the zone's offset the local time is the UTC reading less the offset, which localtime_r
// gives under the zone read once; near a change (where mktime's choice between the two offsets
// matters) there is no answer here and mktime decides.
std::optional<std::time_t> QuickLocalTime(std::time_t utc) {
  std::time_t local = utc - OffsetAt(utc);
  local = utc - OffsetAt(local);
  if (OffsetAt(local - kNearZoneChange) != OffsetAt(local + kNearZoneChange)) return std::nullopt;
  return local;
}

// One hour of UTC readings (a date's fields read as if they were UTC): its dates' local times lie within
// an hour of each other. When the zone's offset is the same that hour and the near-change margin
// either side of the first of them found away from a change, every later date of the hour is as far
// from a change as QuickLocalTime asks, and takes that offset. Its conversion is then a subtraction
// rather than four localtime_r calls, each of which takes the time zone's lock and searches its
// changes; a recorder's recordings follow one another minutes apart.
struct SteadyHour {
  static constexpr std::time_t kSeconds = 3600;
  static constexpr std::time_t kReach = kNearZoneChange + kSeconds;

  static std::time_t Of(std::time_t utc) { return utc / kSeconds - (utc % kSeconds < 0 ? 1 : 0); }

  bool Holds(std::time_t utc) const { return known && hour == Of(utc); }
  void Learn(std::time_t utc, std::time_t local) {
    if (OffsetAt(local - kReach) != OffsetAt(local + kReach)) return;
    known = true;
    hour = Of(utc);
    offset = utc - local;
  }

  bool known = false;
  std::time_t hour = 0;
  std::time_t offset = 0;  // the UTC reading less the local time
};

int64_t StartTime(const uint8_t* date, SteadyHour* steady) {
  std::tm t = BrokenDown(date);
  const std::time_t utc = timegm(&t);
  if (utc == static_cast<std::time_t>(-1)) return HeaderDateToTime(date);
  if (steady->Holds(utc)) return static_cast<int64_t>(utc - steady->offset);
  const std::optional<std::time_t> quick = QuickLocalTime(utc);
  if (!quick) return HeaderDateToTime(date);
  steady->Learn(utc, *quick);
  return static_cast<int64_t>(*quick);
}

}  // namespace

int64_t HeaderDateToTime(const uint8_t* date) {
  std::tm t = BrokenDown(date);
  const std::time_t v = std::mktime(&t);
  return v == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(v);
}

bool CompareFileDate(const PZFileInfo& a, const PZFileInfo& b) {
  return HeaderDateToTime(a.date.data()) < HeaderDateToTime(b.date.data());
}

std::vector<int64_t> StartTimes(const std::vector<PZFileInfo>& list) {
  tzset();
  std::vector<int64_t> times;
  times.reserve(list.size());
  // known for this reading of the zone only: the viewer may change it between two lists
  SteadyHour steady;
  for (const PZFileInfo& r : list) times.push_back(StartTime(r.date.data(), &steady));
  return times;
}

void SortFileList(std::vector<PZFileInfo>& list) {
  // Each date is converted once, rather than twice per comparison.
  const std::vector<int64_t> times = StartTimes(list);
  std::vector<std::pair<int64_t, size_t>> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(times[i], i);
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
