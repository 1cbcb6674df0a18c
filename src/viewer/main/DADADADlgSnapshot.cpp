// The snapshot command: the shown frame as a JPEG file in the folder the user chooses, named after the
// folder, with the EXIF date and GPS tags of the current fix when it is valid.
#include <sys/stat.h>

#include <optional>

#include "controls/dialog/MessageBox.h"
#include "controls/message/WindowMessages.h"
#include "engine/pz/PZ.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/jobs/SnapshotFileName.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/settings/FolderChooser.h"

namespace viewer {
namespace {

constexpr uint32_t kTextSureOverwrite = 356;  // "Sure to overwrite?"
constexpr uint32_t kTextSnapshotNotWritten = 472;
constexpr const char* kSnapshotFilter = "Files(*.jpg)";
constexpr int kSnapshotNameMode = 0;  // the path is the file's name
const platform::COLORREF kSnapshotColour = platform::RGB(255, 0, 0);

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void CDADADADlg::OnSnapshot() {
  const bool wasPlaying = PZ_IsPlaying(m_pPlayer);
  if (wasPlaying) OnBnClickedPlay();
  setEnabled(false);
  const int group = CurrentGroup();
  const int first = FirstRowOfGroup(m_state.m_table, group);
  const int position = first >= 0 ? m_state.m_nCurFileRow - first : 0;
  const std::optional<std::string> chosen =
      ChooseSaveFile(this, kSnapshotFilter, ProposedSnapshotName(group + 1, position, m_state.m_nCurFrame));
  bool requested = false;
  uint64_t servedBefore = 0;
  if (chosen) {
    const std::string path = SnapshotPathOf(*chosen, FolderOwnName(FolderOfPath(*chosen)));
    if (!FileExists(path) || WindowMessageBox(this, GetLangString(kTextSureOverwrite), nullptr,
                                              controls::MB_OKCANCEL) == controls::IDOK) {
      servedBefore = PZ_GetSnapshotOutcome(m_pPlayer).served;
      requested = PZ_TakeSnapshot(m_pPlayer, kSnapshotNameMode, 0, kSnapshotColour, path);
      KRB_TRACE("CDADADADlg::OnSnapshot: %s %s", path.c_str(), requested ? "requested" : "refused");
    }
  }
  // The paused picture is written by the request itself, a pending one by this redraw; the tags are
  // added before playback goes on, so no frame of the play thread can be writing the same file.
  PZ_RepaintVideo(m_pPlayer);
  if (requested) TagSnapshot(servedBefore);
  if (wasPlaying) OnBnClickedPlay();
  setEnabled(true);
}

void CDADADADlg::TagSnapshot(uint64_t servedBefore) {
  const SnapshotOutcome outcome = PZ_GetSnapshotOutcome(m_pPlayer);
  if (outcome.served == servedBefore || !outcome.frameWritten) {
    AfxMessageBox(GetLangString(kTextSnapshotNotWritten), controls::MB_ICONWARNING);
    return;
  }
  if (!m_gpsFix.valid || m_state.m_nCurFileRow < 1 || m_state.m_nCurFileRow > int(m_state.m_table.size())) return;
  const GridFileInfo& row = m_state.m_table[size_t(m_state.m_nCurFileRow - 1)];
  const int64_t frameSeconds = row.byFps ? std::max(m_state.m_nCurFrame, 0) / row.byFps : 0;
  const SnapshotExifInfo info{row.tStart + frameSeconds, m_gpsFix.latitude, m_gpsFix.longitude, 0.0,
                              m_gpsFix.speed, m_gpsFix.course};
  if (!SaveJpegWithExif(&info, outcome.framePath, m_nSpeedUnit))
    KRB_TRACE("CDADADADlg::OnSnapshot: the tags of %s were not written", outcome.framePath.c_str());
}

}  // namespace viewer
