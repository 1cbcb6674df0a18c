// One KML document of a GPS track: a placemark with a style and one line string of the written fixes.
// Lines end in CR LF, as the recorder's PC program always wrote them, and numbers are written the C
// locale's way whatever the user's locale, so that every map program reads the same document. A
// document that was not written whole (a full disk, a failed close, one never closed) is removed: a
// cut document would still open in a map program as a shorter track.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The published KML 2.2 namespace, and the 48 x 48 icon the style names.
constexpr const char* kKmlNamespace = "http://www.opengis.net/kml/2.2";
constexpr const char* kKmlIconAddress = "http://maps.google.com/mapfiles/kml/pal4/icon28.png";
// Every fix is written at this altitude.
constexpr int kKmlAltitude = 30;

// Text as XML character data: the markup characters escaped, and bytes that are no UTF-8 text (or
// control characters XML does not allow) written as "?", so that a stray byte cannot break the
// document.
std::string EscapeXmlText(std::string_view text);

class KmlDocument {
 public:
  KmlDocument() = default;
  ~KmlDocument();
  KmlDocument(const KmlDocument&) = delete;
  KmlDocument& operator=(const KmlDocument&) = delete;

  // Creates (or empties) the file at path and writes the opening lines, with name as the placemark's
  // name and description; false, and nothing open, when the file cannot be created.
  bool Create(const std::string& path, std::string_view name);
  bool IsOpen() const { return m_file != nullptr; }
  // One coordinate line: longitude, latitude (signed degrees) and the altitude.
  void WriteFix(double longitude, double latitude);
  // Writes the closing lines and closes the file; false when something could not be written, and the
  // file is then removed. Nothing when none is open.
  bool Close();
  // The path of the document created last.
  const std::string& Path() const { return m_path; }

 private:
  void Line(std::string_view text);

  std::FILE* m_file = nullptr;
  bool m_bFailed = false;
  std::string m_path;
};
