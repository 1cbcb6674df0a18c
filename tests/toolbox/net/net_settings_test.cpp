/*
 * Writes small ini files into a temporary directory, loads them with LoadNetSettings and compares
 * the resulting fields and the update URLs built from them. The cases go from a file that was
 * never written, through one with usable values, to one whose addresses have the wrong scheme.
 */
#include "toolbox/net/NetSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/TempDir.h"

using namespace toolbox;

TEST(NetSettings, DefaultsAreOpenStreetMapsTilesAndNoUpdateCheck) {
  fixtures::TempDir dir;
  // Nothing has written this file, so the expectations below describe the result without any
  // stored settings.
  NetSettings settings = LoadNetSettings(dir.File("Default_Folder.ini"));
  EXPECT_EQ(settings.tileUrl, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  EXPECT_EQ(settings.connectTestUrl, "https://tile.openstreetmap.org/");
  EXPECT_NE(settings.tileAttribution.find("OpenStreetMap contributors"), std::string::npos);
  EXPECT_EQ(settings.tileAttributionUrl, "https://www.openstreetmap.org/copyright");
  EXPECT_EQ(settings.VersionTextUrl(), "");
  EXPECT_EQ(settings.UpdatePageUrl(), "");
}

TEST(NetSettings, AddressesComeFromTheFileAndOnlyWebAddressesCount) {
  fixtures::TempDir dir;
  std::string path = dir.File("Default_Folder.ini");
  {
    // The inner scope closes the stream, which flushes the text to disk before LoadNetSettings
    // reads it.
    std::ofstream ini(path);
    ini << "[GoogleMap]\r\nTileUrl=https://{s}.tiles.example/{z}/{x}/{y}.png?key=abc\r\n"
           "TileAttribution=Example maps\r\n"
           "[Update]\r\nServer=http://127.0.0.1:8080/\r\n";
  }
  NetSettings settings = LoadNetSettings(path);
  EXPECT_EQ(settings.tileUrl, "https://{s}.tiles.example/{z}/{x}/{y}.png?key=abc");
  EXPECT_EQ(settings.connectTestUrl, "https://a.tiles.example/");  // the tile server's home page
  EXPECT_EQ(settings.tileAttribution, "Example maps");
  EXPECT_EQ(settings.VersionTextUrl(), "http://127.0.0.1:8080/zuraz/dr_doruri/krb-407m/krb-407m_sw_version.txt");
  EXPECT_EQ(settings.UpdatePageUrl(), "http://127.0.0.1:8080/zuraz/dr_doruri/krb-407m/krb-407m.html");

  {
    // Opening the stream again truncates the file, so no key from the first part is left.
    std::ofstream ini(path);
    ini << "[GoogleMap]\r\nTileUrl=javascript:alert(1)\r\nConnectTestUrl=https://check.example/\r\n"
           "[Update]\r\nServer=ftp://old.example\r\n";
  }
  settings = LoadNetSettings(path);
  // A javascript address is refused and the default takes its place; the ftp server below has no
  // default and leaves the URL empty.
  EXPECT_EQ(settings.tileUrl, kDefaultTileUrl);
  EXPECT_EQ(settings.connectTestUrl, "https://check.example/");
  EXPECT_EQ(settings.VersionTextUrl(), "");
}
