// The main window's controls: template 102, the run-time command buttons, the list and the grid.
#include <QCheckBox>
#include <QLabel>

#include "controls/dialog/Window.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/misc/CLabelHyperLink.h"
#include "controls/misc/CTextProgressCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/skin/SkinResources.h"
#include "controls/slider/CBitmapSlider.h"
#include "storage/cardwriter/UiServices.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/main/CDADADADlg.h"

namespace viewer {
namespace {

using namespace controls;

// Base style of each control in the template. The custom helper adds WS_TABSTOP to it, while the
// select-all check box adds only BS_AUTOCHECKBOX and so gets no tab stop.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr unsigned kListImages = 165;

// The list's columns: text id and width.
struct ListColumn {
  // Looked up with GetLangString when the columns are inserted, so the table itself holds no text
  // in any language.
  uint32_t textId;
  int width;
};
// The order here is the column order, as the index of an entry becomes its column number: entry 1
// puts text 171 at column 1, 80 wide.
constexpr ListColumn kListColumnSpecs[] = {{102, 180}, {171, 80}, {103, 172}, {170, 120}, {169, 120}};

}  // namespace

// The template is built on the first call and the same object is returned by reference from then
// on. An item's id decides which widget CreateTemplateControls makes for it, so the ids here and
// the cases there must be changed together.
const DialogTemplate& CDADADADlg::Template() {
  auto custom = [](int id, int x, int y, int cx, int cy) {
    return DialogItem{id, ControlClass::Custom, x, y, cx, cy, kChild | WS_TABSTOP, 0, ""};
  };
  static const DialogTemplate t{
      kTemplateId, 456, 311, DS_SETFONT | WS_POPUP, 9, 400, false, "Microsoft Sans Serif", "", false,
      {
          custom(IDC_FILE_LIST, 0, 0, 0, 0),
          custom(IDC_GRID, 5, 200, 446, 100),
          custom(IDC_VIEW1, 5, 20, 290, 165),
          custom(IDC_VIEW2, 300, 20, 150, 85),
          custom(IDC_OPEN, 5, 290, 20, 15),
          custom(IDC_STOP, 30, 290, 20, 15),
          custom(IDC_PLAY, 55, 290, 20, 15),
          custom(IDC_SAVE, 80, 290, 20, 15),
          custom(IDC_SNAPSHOT, 105, 290, 20, 15),
          custom(IDC_BACKWARD, 130, 290, 20, 15),
          custom(IDC_FORWARD, 155, 290, 20, 15),
          custom(IDC_SLOW, 180, 290, 20, 15),
          custom(IDC_FRAME_BACK, 205, 290, 20, 15),
          custom(IDC_NEXT, 230, 290, 20, 15),
          custom(IDC_PREVIOUS, 255, 290, 20, 15),
          custom(IDC_TOOLBOX, 280, 290, 20, 15),
          custom(IDC_MINIMISE, 410, 1, 10, 8),
          custom(IDC_EXIT, 425, 1, 10, 8),
          custom(IDC_VIEW_SIZE, 395, 1, 10, 8),
          custom(IDC_PROGRESS, 5, 305, 200, 5),
          custom(IDC_POSITION, 5, 188, 446, 10),
          custom(IDC_VOLUME, 400, 290, 50, 10),
          custom(IDC_LINK, 300, 110, 100, 8),
          custom(IDC_INFO, 300, 120, 150, 60),
          {IDC_SELECT_ALL, ControlClass::Button, 0, 0, 8, 8, kChild | BS_AUTOCHECKBOX, 0, ""},
      }};
  return t;
}

// The switch stores each special control in its member while the template is being created, so
// those members can be used only after CreateDialogControls has returned.
void CDADADADlg::CreateTemplateControls() {
  CreateDialogControls(this, Template(), [this](const DialogItem& item) -> QWidget* {
    switch (item.id) {
      case IDC_FILE_LIST: return m_list = new CColorListCtrl(this);
      case IDC_GRID: return m_grid = new CGridCtrl(this);
      case IDC_VIEW1: return m_view[0] = new CColorCStatic(this);
      case IDC_VIEW2: return m_view[1] = new CColorCStatic(this);
      case IDC_PROGRESS: return m_progress = new CTextProgressCtrl(this);
      case IDC_POSITION: return m_position = new CBitmapSlider(this);
      case IDC_VOLUME: return m_volume = new CBitmapSlider(this);
      case IDC_LINK: return m_link = new CLabelHyperLink(this);
      case IDC_INFO: {
        m_info = new CInfoView(this);
        m_info->SetSource(this);
        return m_info;
      }
      default: {
        // An id without a case of its own ends up here as a skin button. A new custom item of
        // another kind therefore needs its own case above.
        auto* button = new CVxSkinButton(this);
        button->PreSubclassWindow(item.style);
        if (item.id == IDC_FRAME_BACK) m_frameBack = button;
        return button;
      }
    }
  });
  // Found by id because the switch has no case for it. The cast gives null if the control is not a
  // QCheckBox.
  m_selectAll = qobject_cast<QCheckBox*>(GetDlgItem(this, IDC_SELECT_ALL));
  m_volumeIcon = new QLabel(this);
  m_smallIcon = new QLabel(this);
  m_progress->hide();
  m_link->hide();
}

// These buttons are not in the template. Button k gets the id IDC_RUNTIME_FIRST + k and slot k of
// m_runTime, so k = 2 has IDC_RUNTIME_FIRST + 2; the ids after the first must stay free for them.
void CDADADADlg::CreateRunTimeButtons() {
  for (int k = 0; k < kRunTimeButtons; ++k) {
    auto* button = new CVxSkinButton(this);
    SetDlgCtrlID(button, IDC_RUNTIME_FIRST + k);
    button->setGeometry(0, 0, 10, 10);
    button->hide();  // the layout places and shows them
    m_runTime[size_t(k)] = button;
  }
}

// Needs the list and the grid, so it must run after CreateTemplateControls.
void CDADADADlg::InitListAndGrid() {
  m_imageList = LoadBitmapResource(kListImages);
  m_grid->SetFixedGradient(0x806060, 0x202020);
  m_grid->SetFixedPens(0x606060, 0x000000);
  m_grid->SetImageList(m_imageList);
  m_list->SetImageList(m_imageList);
  m_checkAll.Init(this, 65, 20);
  m_list->SetTextColor1(0x000080);
  m_list->SetHeaderGradient(0xACA0A0, 0x646060);
  for (int c = 0; c < int(std::size(kListColumnSpecs)); ++c)
    m_list->InsertColumn(c, QString::fromStdString(GetLangString(kListColumnSpecs[c].textId)), kListColumnSpecs[c].width);
  m_list->InitHeader();
  // The lambdas drop the item and column that the signals carry, so the handlers have to find the
  // row themselves. Qt emits itemChanged for changes made by code too, so filling or ticking rows
  // also reaches OnFileListItemChanged unless signals are blocked.
  connect(m_list, &QTreeWidget::itemClicked, this, [this] { OnClickFileList(); });
  connect(m_list, &QTreeWidget::itemChanged, this, [this] { OnFileListItemChanged(); });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkFileList(); });
}

}  // namespace viewer
