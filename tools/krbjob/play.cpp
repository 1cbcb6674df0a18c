// krbjob play SOURCE: plays from a list entry for some seconds of wall time, or to the end of the list,
// through the PZ_ calls the main window makes; the messages as JSON lines, then a summary line.
#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "Command.h"
#include "Session.h"
#include "engine/ctrl/EngineMessages.h"

namespace {

constexpr uint64_t kMaxSeconds = 24 * 3600;

// The parsed command line. Without seconds, play runs to the end of the list. Without a channel,
// both are shown.
struct PlayOptions {
  std::string source;
  std::optional<std::string> password;
  uint32_t index = 0;
  std::optional<uint64_t> seconds;
  int displayMode = static_cast<int>(kDisplayBoth);
};

PlayOptions ParsePlay(const std::vector<std::string>& words) {
  const tools::Arguments args =
      tools::ParseArguments("play", words, {"--index", "--seconds", "--channel", "--password"}, {});
  if (args.positional.size() != 1) throw tools::InputError("play: expected one SOURCE");
  PlayOptions o;
  o.source = args.positional[0];
  if (const std::string* v = args.Value("--password")) o.password = *v;
  // The limit of 255 only bounds the number itself. Whether the list has such an entry is checked
  // in Play, once the source is open.
  if (const std::string* v = args.Value("--index")) o.index = static_cast<uint32_t>(tools::ParseDecimal("--index", *v, 0, 255));
  if (const std::string* v = args.Value("--seconds")) o.seconds = tools::ParseDecimal("--seconds", *v, 0, kMaxSeconds);
  if (const std::string* v = args.Value("--channel")) {
    // The value "both" needs no branch of its own because it is the default. Other text is
    // refused.
    if (*v == "1")
      o.displayMode = static_cast<int>(kDisplayFirst);
    else if (*v == "2")
      o.displayMode = static_cast<int>(kDisplaySecond);
    else if (*v != "both")
      throw tools::InputError("--channel: 1, 2 or both");
  }
  return o;
}

// Waits for the end of the list, or for the seconds given (whichever comes first).
void WaitForPlay(krbjob::MessageLog& log, const std::optional<uint64_t>& seconds) {
  if (seconds) {
    // The result is ignored, since the end of the list and the end of the time both lead to the
    // same stop in Play.
    log.WaitFor(WM_PLAYER_END, std::chrono::seconds(*seconds));
    return;
  }
  // WaitFor needs a time-out, so waiting without limit is done an hour at a time. An end announced
  // between two waits is not lost, because WaitFor also searches what has already arrived.
  while (!log.WaitFor(WM_PLAYER_END, std::chrono::hours(1))) {
  }
}

int Play(const std::vector<std::string>& words) {
  const PlayOptions o = ParsePlay(words);
  krbjob::Session session(o.source, o.password);
  MediaPlayCtrl* player = session.Player();
  krbjob::MessageLog& log = session.Log();
  if (session.Kind() == krbjob::SourceKind::File) {
    // A single file was already opened by the Session, so there is no other entry to choose, and
    // PZ_PlayIndex is skipped for it below.
    if (o.index != 0) throw tools::InputError("--index: one recording file has only entry 0");
  } else if (o.index >= static_cast<uint32_t>(session.Listed())) {
    // With 3 recordings, 0 to 2 are accepted. An empty list refuses even the default entry 0.
    throw tools::InputError("--index: " + o.source + " lists " + std::to_string(session.Listed()) + " recordings");
  }
  PZ_SetDisplayMode(player, o.displayMode);

  // The clock restarts here so that t_ms does not include the time spent opening the source and
  // building its list.
  log.StartClock();
  if (session.Kind() != krbjob::SourceKind::File && PZ_PlayIndex(player, o.index) != 0)
    throw tools::InputError("list entry " + std::to_string(o.index) + " does not open", tools::kExitFailed);
  // Both counters are running totals of the player, so the values before and after are subtracted:
  // 40 frames before and 340 after make 300 shown.
  const uint64_t framesBefore = player->FramesShown(), soundBefore = player->SoundMsTaken();
  // The mark is taken after the entry is opened and before playback starts. Messages caused by
  // opening, even those still queued, are thus kept out of the switches and the first position.
  const size_t mark = log.Mark();
  PZ_Play(player);
  WaitForPlay(log, o.seconds);
  // The frame and the totals are read before Stop and Close, so that neither call can change them.
  const uint32_t shownLast = player->GetCurrentFrame();
  const uint64_t frames = player->FramesShown() - framesBefore, soundMs = player->SoundMsTaken() - soundBefore;
  PZ_Stop(player);
  PZ_Close(player);
  // The queries below see only handled messages, so the queue must be drained first.
  log.WaitUntilPrinted();
  // at the end of the list the player rewinds to frame 0 by itself: the last frame played is the one
  // shown before the end was announced
  const std::optional<intptr_t> beforeEnd = log.LastPositionBefore(WM_PLAYER_END);
  // If the time ran out before the end was announced, or no position came ahead of it, the frame
  // read before the stop is used. For positions 898 and 899, then the end, then 0, the result is
  // 899.
  const intptr_t lastFrame = beforeEnd ? *beforeEnd : static_cast<intptr_t>(shownLast);

  // Each switch starts one more recording, so 2 switches mean 3 recordings played. If no frame was
  // shown, recordings_played is 0 whatever the switches.
  const size_t switches = log.CountAfter(WM_PLAY_NEXT, mark);
  // When no position arrived after the mark, as may happen with --seconds 0, first_frame is
  // printed as null.
  const std::optional<intptr_t> first = log.FirstPositionAfter(mark);
  // the recording player feeds the first channel only; the second view shows nothing of its own
  const nlohmann::json summary{{"frames_shown", {{"1", frames}, {"2", 0}}},
                               {"audio_ms", soundMs},
                               {"first_frame", first ? nlohmann::json(*first) : nlohmann::json(nullptr)},
                               {"last_frame", lastFrame},
                               {"recordings_played", frames > 0 ? switches + 1 : 0},
                               {"switches", switches}};
  std::printf("%s\n", summary.dump().c_str());
  return 0;
}

tools::Registration reg("play", "play SOURCE [--index N] [--seconds S] [--channel 1|2|both] [--password TEXT]",
                        "Opens SOURCE (a card image, a folder or one recording) as the main window does and plays\n"
                        "from list entry N for S seconds of wall time, or to the end of the list, then stops and\n"
                        "closes. Each message the main window would get is one JSON line (msg, name, lparam or the\n"
                        "data it announces, t_ms since the start); then one summary line: frames_shown per\n"
                        "channel, audio_ms (sound the output took), first_frame, last_frame,\n"
                        "recordings_played, switches. Sound goes to SDL's dummy output unless SDL_AUDIODRIVER\n"
                        "names another.\n"
                        "--index N            the list entry to start from (0)\n"
                        "--seconds S          how long to play, in seconds of wall time (to the end of the list)\n"
                        "--channel C          the cameras shown: 1, 2 or both (both)\n"
                        "--password TEXT      the card's password (also the key of an enciphered recording)",
                        Play);

}  // namespace
