// The CSV export: the table of recordings as "Dv_<first start>.csv" in the CSV folder the user
// chooses, the header in Shift-JIS and the lines in the code page of the UI language.
#include <cstdio>

#include "controls/dialog/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/Trace.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/app/CDADADAApp.h"
#include "viewer/jobs/CsvExport.h"
#include "viewer/main/CDADADADlg.h"
#include "viewer/table/FileTable.h"

namespace viewer {
namespace {

constexpr uint32_t kTextCsvNotWritten = 473;
constexpr const char* kDateFormat = "%Y/%m/%d";

}  // namespace

void CDADADADlg::OnExportCsv() {
  const std::string folder = SelectCsvFolder();
  if (folder.empty()) return;
  // a table whose first recording starts on the day of time 0 holds nothing
  if (m_state.m_table.empty() || FormatLocalTime(m_state.m_table[0].tStart, kDateFormat) == FormatLocalTime(0, kDateFormat)) return;
  const std::string path = folder + CsvFileName(m_state.m_table[0].tStart);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    KRB_TRACE("CDADADADlg::OnExportCsv: %s cannot be created", path.c_str());
    return;
  }
  const std::string bytes = CsvFileBytes(m_state.m_table, platform::AnsiCodePageOf(theApp.GetUiLanguage()));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    KRB_TRACE("CDADADADlg::OnExportCsv: writing %s failed", path.c_str());
    AfxMessageBox(GetLangString(kTextCsvNotWritten), controls::MB_ICONWARNING);
  }
}

}  // namespace viewer
