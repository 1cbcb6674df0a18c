/*
 * Reads the map and update entries of an ini file into a NetSettings, keeping an address only when
 * it passes the http/https test. The connection test address falls back to one derived from the
 * tile address, so the tile address has to be settled first. The two update addresses are put
 * together on request from updateServer, and an empty server makes both empty.
 */
#include "toolbox/net/NetSettings.h"

#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProfileLocation.h"

namespace toolbox {

namespace {

// Addresses may be long (a template with a key); the profile's usual 260 characters would cut them.
constexpr size_t kAddressChars = 2048;

std::string Read(const char* section, const char* key, const std::string& fallback, const std::string& path) {
  return platform::GetPrivateProfileString(section, key, fallback, path, kAddressChars);
}

std::string WithoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

std::string ServerHomeOf(const std::string& url) {
  if (!IsWebAddress(url)) return {};
  size_t hostStart = url.find("://") + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string home = url.substr(0, hostEnd) + "/";
  // a template's subdomain placeholder names any of the tile servers: test the first
  size_t placeholder = home.find("{s}");
  if (placeholder != std::string::npos) home = home.substr(0, placeholder) + "a" + home.substr(placeholder + 3);
  return home;
}

std::string NetSettings::VersionTextUrl() const {
  return updateServer.empty() ? std::string() : updateServer + kVersionTextPath;
}

std::string NetSettings::UpdatePageUrl() const {
  return updateServer.empty() ? std::string() : updateServer + kUpdatePagePath;
}

NetSettings LoadNetSettings(const std::string& path) {
  NetSettings settings;
  std::string tiles = Read(kMapSection, kTileUrlKey, kDefaultTileUrl, path);
  if (IsWebAddress(tiles)) settings.tileUrl = tiles;
  settings.tileAttribution = Read(kMapSection, kTileAttributionKey, kDefaultTileAttribution, path);
  std::string attributionUrl = Read(kMapSection, kTileAttributionUrlKey, kDefaultTileAttributionUrl, path);
  // An empty value is kept as it is; only a non-empty text that is no web address is replaced by
  // the default.
  settings.tileAttributionUrl = IsWebAddress(attributionUrl) || attributionUrl.empty() ? attributionUrl
                                                                                       : kDefaultTileAttributionUrl;
  std::string test = Read(kMapSection, kConnectTestUrlKey, "", path);
  settings.connectTestUrl = IsWebAddress(test) ? test : ServerHomeOf(settings.tileUrl);
  // The update paths begin with a slash, so one left at the end here would be doubled.
  std::string server = WithoutTrailingSlash(Read(kUpdateSection, kUpdateServerKey, "", path));
  if (IsWebAddress(server)) settings.updateServer = server;
  return settings;
}

NetSettings LoadNetSettings() { return LoadNetSettings(platform::ProfilePath("Default_Folder.ini")); }

}  // namespace toolbox
