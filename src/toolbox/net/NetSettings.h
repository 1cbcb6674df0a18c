// Where the side windows reach the network: the map's tiles, the address whose reachability decides
// whether the map is shown, and the server of the update check. All are settings of
// Default_Folder.ini; the map's defaults are OpenStreetMap's standard tiles, and the update check is
// off while no update server is set.
#pragma once

#include <string>

namespace toolbox {

// Paths of the update check on the update server.
constexpr const char* kVersionTextPath = "/zuraz/dr_doruri/krb-407m/krb-407m_sw_version.txt";
constexpr const char* kUpdatePagePath = "/zuraz/dr_doruri/krb-407m/krb-407m.html";

// The tiles' address template ({z}, {x}, {y}) and the attribution their use requires.
constexpr const char* kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
constexpr const char* kDefaultTileAttribution = "\u00A9 OpenStreetMap contributors";
constexpr const char* kDefaultTileAttributionUrl = "https://www.openstreetmap.org/copyright";

// Sections and keys of Default_Folder.ini.
constexpr const char* kMapSection = "GoogleMap";
constexpr const char* kTileUrlKey = "TileUrl";
constexpr const char* kTileAttributionKey = "TileAttribution";
constexpr const char* kTileAttributionUrlKey = "TileAttributionUrl";
constexpr const char* kConnectTestUrlKey = "ConnectTestUrl";
constexpr const char* kUpdateSection = "Update";
constexpr const char* kUpdateServerKey = "Server";

struct NetSettings {
  std::string tileUrl = kDefaultTileUrl;
  std::string tileAttribution = kDefaultTileAttribution;
  std::string tileAttributionUrl = kDefaultTileAttributionUrl;
  std::string connectTestUrl;  // the tile server's home page unless set
  std::string updateServer;    // "scheme://host[:port]"; empty: no update check

  std::string VersionTextUrl() const;  // empty without an update server
  std::string UpdatePageUrl() const;
};

// The settings of the file at path; addresses that are not http or https are left at their defaults.
NetSettings LoadNetSettings(const std::string& path);
// The settings of the program's Default_Folder.ini.
NetSettings LoadNetSettings();

// "scheme://host[:port]/" of an http or https address; empty for any other text.
std::string ServerHomeOf(const std::string& url);
bool IsWebAddress(const std::string& url);

}  // namespace toolbox
