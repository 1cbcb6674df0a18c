// What independent programs read in a KML document: xmllint must find it well-formed, and gpsbabel's
// KML reader must read every point of its track back with the coordinates written in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kml_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The golden documents, written by hand from the document's line table, beside these tests.
inline std::string GoldenKml(const std::string& name) {
  return std::string(KRB_TESTS_DIR) + "/engine/jobs/kml/golden/" + name;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

inline std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buf[4096];
  size_t n;
  while (pipe && (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// "longitude,latitude" of every coordinate line, as the document writes them.
inline std::vector<std::string> CoordinatesWritten(const std::string& path) {
  std::vector<std::string> points;
  std::istringstream in(ReadFile(path));
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "<coordinates>") inside = true;
    else if (line == "</coordinates>") inside = false;
    else if (inside) points.push_back(line.substr(0, line.rfind(',')));
  }
  return points;
}

// "longitude,latitude" of every track point gpsbabel reads.
inline std::vector<std::string> CoordinatesRead(const std::string& path) {
  std::istringstream in(Output("gpsbabel -t -i kml -f " + Quoted(path) + " -o unicsv -F - 2>&1"));
  std::vector<std::string> points;
  std::string line;
  auto next = [&] {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  next();
  EXPECT_EQ(line, "No,Latitude,Longitude,Altitude") << path;
  while (next()) {
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
    if (fields.size() < 4) {
      ADD_FAILURE() << "gpsbabel: " << line;
      continue;
    }
    points.push_back(fields[2] + "," + fields[1]);
  }
  return points;
}

// Both programs read the document as it was written.
inline void ExpectReadableTrack(const std::string& path) {
  EXPECT_EQ(std::system(("xmllint --noout " + Quoted(path)).c_str()), 0) << path;
  EXPECT_EQ(CoordinatesRead(path), CoordinatesWritten(path)) << path;
}

}  // namespace kml_test
