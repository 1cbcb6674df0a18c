// The map window: a tool window that shows the map page (our own, in Qt WebEngine) and follows the
// GPS fixes of the recording being played. The program writes the page's hidden fields and runs
// its functions; the page calls the window back through its external object (MapBridge). The
// window owns the connectivity checker: the map is shown only while the map service is reachable
// and the current recording has fixes; otherwise the main window shows its placeholder. The main
// window creates the window once and feeds it (it is the SideWindowHost); every number a page hands
// in is checked against the table of recordings and the fixes before use.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "toolbox/core/CrashPoints.h"
#include "toolbox/core/MapFields.h"
#include "toolbox/core/MapTrack.h"
#include "toolbox/net/CInetConnectionAsync.h"

namespace toolbox {

class MapBridge;
class MapPage;
class SideWindowHost;

// The map window's dialog id, also the wParam of its docking message.
constexpr int IDD_GOOGLEMAP = 165;

// String ids of the mark names, by mark code.
constexpr uint32_t kMarkNameIds[kMarkCodes] = {191, 192, 193, 195, 194, 196, 259, 197, 198, 199};
// The pages' fixed test texts.
constexpr const char* kBridgeTestText = "\u4F60\u597D\u54C7\uFF01";

class CGoogleMapDlg : public QWidget, public GraphMapLink {
  Q_OBJECT

 public:
  struct Options {
    std::unique_ptr<MapPage> page;                  // null: a web view on the map profile
    std::unique_ptr<CInetConnectionAsync> checker;  // null: one for the settings' test address
    std::string settingsPath;                       // Default_Folder.ini; empty: the program's
  };

  // showInfo has no effect: the field comes from the settings file. mapChoice 0 shows page 167,
  // any other value page 243. The checker's thread starts here.
  CGoogleMapDlg(QWidget* parent, SideWindowHost* host, int showInfo, int mapChoice, Options options = {});
  ~CGoogleMapDlg() override;

  // Loads the page (the dialog's initialisation).
  void OnInitDialog();

  // Status words, each pushed to the page.
  void SetStatusReady();
  void SetStatusPause();
  void SetStatusStop();
  void SetStatusSetMark();
  void SetShowInfo(int showInfo);
  void SetMapNumber(int number);
  // The track-start flag (flag_draw), pushed.
  void SetDrawFlag(int flag);

  void SetGpsPosition(int frame, const _GpsValEntry& fix, int showInfo);
  bool LoadGpsData(int recordingIndex, bool build);
  void BuildFrameIndex(int frameCount);
  bool GetGpsValue(int frame, _GpsValEntry* out) const override;
  bool IsFrameOnTrack(int frame) const;
  bool IsInBlankArea(int frame) const;
  bool HasGpsData() const { return track_.HasGpsData(); }
  // The GPS list goes (the next refresh reloads it).
  void FreeGpsList() { track_.Free(); }
  void UpdateMapWindow();
  bool ShowGpsInfoAt(int frame);
  void DrawTrack(bool startsAtBeginning, bool freePosition);
  void ExecScript(const std::string& text) override;
  void CallScript(const std::string& name);
  void OnPlayStart() {}
  virtual void CloseMapWindow();
  // Floating, the window keeps its size (its border does not resize it); docked, the layout sizes it.
  // Docking and floating call it, since the parent stays the main window.
  void KeepFloatingSize();
  // The first fix of the GPS list (only while HasGpsData()).
  const _GpsValEntry& FirstFix() const { return track_.List().front(); }

  // Flags the main window reads and sets.
  bool PageReady() const { return pageReady_; }
  bool MapPanelOn() const { return mapPanelOn_; }
  void SetMapPanelOn() { mapPanelOn_ = true; }
  bool ShownMark() const { return shownMark_; }
  void SetShownMark(bool on) { shownMark_ = on; }
  bool Offline() const { return offline_; }
  void SetOffline(bool on) { offline_ = on; }
  bool LoadAttempted() const { return loadAttempted_; }
  void SetLoadAttempted(bool on) { loadAttempted_ = on; }
  const MapFields& Fields() const { return fields_; }
  const MapTrack& Track() const { return track_; }
  CInetConnectionAsync* Checker() const { return checker_.get(); }
  MapPage* Page() const { return page_.get(); }

  // The external object's methods (MapBridge forwards the page's calls here).
  std::string JS2C_GetData() const { return kBridgeTestText; }
  std::vector<std::string> JS2C_GetDataList() const { return {"hello", "world"}; }
  std::vector<double> JS2C_GetGPSData(bool isformer);
  std::string JS2C_GetJpgNum() const;
  std::string JS2C_GetrecMidindx();
  void DebugView(const std::string& text);
  void JS2C_OnClickCrashPoint(int group, int recording, int frame, int valid, double latitude, double longitude,
                              double speed, double course);
  std::vector<double> JS2C_GetGridData(const std::string& recordingIndex);
  void JS2C_OnInitHtml();
  std::string JS2C_GetRelJpgNum() const;
  void JS2C_OnInvalidPos(bool show);
  bool JS2C_ConnectTest();
  bool JS2C_IsShow() const { return shownMark_; }
  std::string JS2C_GetMarkName(int code) const;
  std::string JS2C_GetRcString(int id) const;
  void JS2C_OnTest(const std::string& text);
  bool JS2C_IsData() const { return HasGpsData(); }
  bool ConnectTest() override { return JS2C_ConnectTest(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnCancel();
  void PushFields();
  void ToggleDocking();
  void WatchDoubleClicks(QObject* object);
  unsigned Fps() const;
  int CurrentIndex() const;

  SideWindowHost* host_;
  const int mapChoice_;
  MapFields fields_;
  int groupFirstRow_ = -1;
  int groupFileCount_ = 0;
  MapTrack track_;
  bool pageReady_ = false;
  bool mapPanelOn_ = false;
  bool shownMark_ = false;
  bool offline_ = true;
  bool loadAttempted_ = false;
  std::unique_ptr<CInetConnectionAsync> checker_;
  std::unique_ptr<MapBridge> bridge_;
  std::unique_ptr<MapPage> page_;
};

}  // namespace toolbox
