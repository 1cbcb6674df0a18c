// The engine as the main window sets it up, headless: a controller with the message log as its notify
// window and an in-memory view for each channel, the player, the event callbacks and the owner filter;
// then the source opened as the main window opens a card, a folder or one file. The destructor shuts
// down in the main window's order. Every job sub-command runs on one.
#pragma once

#include <optional>
#include <string>

#include "MessageLog.h"
#include "engine/pz/PZ.h"
#include "platform/ddraw/MemoryVideoView.h"

namespace krbjob {

enum class SourceKind { Card, Folder, File };

class Session {
 public:
  // InputError (exit 2) for a source that is missing or unreadable, that is neither a card image, a
  // folder nor a recording, or a card whose password is not the one given.
  // echo: print the messages as JSON lines.
  Session(const std::string& source, const std::optional<std::string>& password, bool echo = true);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  MessageLog& Log() { return log_; }
  PZCtrl* Ctrl() const { return ctrl_; }
  MediaPlayCtrl* Player() const { return player_; }
  SourceKind Kind() const { return kind_; }
  int SourceType() const { return kind_ == SourceKind::Card ? 2 : 1; }
  int Listed() const { return listed_; }

 private:
  bool OpenCard(const std::string& image, const std::string& password);
  void OpenFolder(const std::string& folder);
  void OpenFile(const std::string& file);

  MessageLog log_;
  platform::MemoryVideoView views_[2];
  PZCtrl* ctrl_ = nullptr;
  MediaPlayCtrl* player_ = nullptr;
  std::string password_;
  SourceKind kind_ = SourceKind::File;
  int listed_ = 0;
};

// The record's name: the file name, or the card entry's "PICTnnnn.AVI".
std::string RecordingName(const PZFileInfo& record, SourceKind kind);

}  // namespace krbjob
