// Every caption of every window fits its control in every string table, with the fonts the windows
// use: labels, buttons, check and radio boxes, group titles, combo boxes, skinned buttons, the list
// headers and the file grid's header, and the backup dialog's ID cells. Each text is measured with
// its control's own font against the room its control's style gives it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "controls/dialog/Window.h"
#include "controls/list/CColorHeaderCtrl.h"
#include "controls/message/WindowMessages.h"
#include "controls/list/CColorListCtrl.h"
#include "controls/skin/CVxSkinButton.h"
#include "controls/wait/CWaitDialog.h"
#include "controls/support/GuiTest.h"
#include "toolbox/CBackUpDlg.h"
#include "toolbox/CPwdDlg.h"
#include "platform/profile/PrivateProfile.h"
#include "toolbox/CFormatDlg.h"
#include "viewer/about/CAboutDlg.h"
#include "viewer/jobs/JobSession.h"
#include "viewer/grid/CGridCtrl.h"
#include "viewer/lang/StringTables.h"
#include "viewer/settings/SettingsFile.h"
#include "viewer/source/CSourcegetDlg.h"

using jobstest::JobSession;

namespace {

// A text that does not fit: the pixels it needs against the pixels its control gives it. The test
// passes only when none are recorded.
struct Cut {
  std::string where, text;
  QSize need, room;
};

// Names a control by class and control id, so a QLabel with id 5 becomes "QLabel 5".
std::string Name(const QWidget* w) {
  std::ostringstream name;
  name << w->metaObject()->className() << " " << controls::GetDlgCtrlID(w);
  return name.str();
}

// Collects the texts of one window that are cut off. Window() walks the controls, Control() works
// out the room by control class, and Measure() compares text with room and appends to cuts. The
// grid header and the list cells are not reached by that walk and need their own calls. Nothing
// clears cuts, so a new object is made for each window.
class CaptionCheck {
 public:
  explicit CaptionCheck(std::string window) : window_(std::move(window)) {}

  void Measure(const QString& text, const QFont& font, QSize room, const std::string& what, int flags = Qt::TextSingleLine) {
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics metrics(font);
    // The rectangle is as wide as the room but 10000 high, so wrapped text grows downwards and
    // shows up as too much height. The height is then raised to at least one font line for each
    // line of text: two lines in a font 15 pixels high need 30.
    QSize need = metrics.boundingRect(QRect(0, 0, room.width(), 10000), flags | Qt::TextShowMnemonic, text).size();
    // a single line needs the font's whole line height, whatever its letters
    need.setHeight(std::max(need.height(), metrics.height() * int(text.count('\n') + 1)));
    // TextSingleLine treats a newline as a space, so the rectangle above would put all lines in a
    // row. size() without that flag breaks at newlines and gives the widest line. TextShowMnemonic
    // keeps the ampersand of a shortcut out of the width.
    if ((flags & Qt::TextWordWrap) == 0) need.setWidth(metrics.size(Qt::TextShowMnemonic, text).width());
    if (need.width() > room.width() || need.height() > room.height())
      cuts.push_back({window_ + ": " + what, text.toStdString(), need, room});
  }

  // Every shown control of a window.
  void Window(QWidget* window) {
    // findChildren searches all levels, so controls inside group boxes and the headers inside
    // lists are found too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // isVisibleTo asks whether the control would show if the window did, so a dialog that was
      // never shown can be measured as well. Child widgets that are windows of their own are
      // passed over.
      if (!w->isVisibleTo(window) || w->isWindow()) continue;
      Control(w);
    }
  }

  // The first matching class decides how the room is worked out, and a control of no listed class
  // is skipped. The skinned button is tested first, so it is given its whole size even if it is
  // also one of the Qt buttons below.
  void Control(QWidget* w) {
    QStyle* style = w->style();
    if (auto* skin = qobject_cast<controls::CVxSkinButton*>(w)) {
      Measure(skin->GetWindowText(), skin->font(), skin->size(), Name(w));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      Indicated(check, style, QStyle::SE_CheckBoxContents);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      Indicated(radio, style, QStyle::SE_RadioButtonContents);
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
      // the frame and the style's smallest margin on each side
      const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2;
      // With a style margin of 6, margin is 3, and a button of 75x23 leaves 69x19 for its text.
      Measure(push->text(), push->font(), push->size() - QSize(2 * margin, 4), Name(w));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
      // the title stands in the frame's top line, between its corners
      Measure(group->title(), group->font(), QSize(frame.width() - 16, group->height()), Name(w));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      // Rich text is left out because its markup would be measured as if it were letters.
      if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) return;
      // A label margin of 2 turns a contents rectangle of 100x20 into a room of 96x16.
      const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      Measure(label->text(), label->font(), room.size(), Name(w), label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
      // Every entry is measured, not just the current one, since any of them can end up in the
      // edit field.
      for (int i = 0; i < combo->count(); ++i) Measure(combo->itemText(i), combo->font(), field.size(), Name(w));
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      Header(header);
    }
  }

  void Header(QHeaderView* header) {
    if (header->orientation() != Qt::Horizontal || !header->model()) return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
      // A hidden or zero-width section shows no text, so it would otherwise be reported as cut.
      if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
      const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
      auto* colour = qobject_cast<controls::CColorHeaderCtrl*>(header);
      // The cast gives null for an ordinary header, which then uses its own font; an owner-drawn
      // section is measured in the font it is painted with. The margin comes off both sides, so a
      // section of 80 with a margin of 4 leaves 72.
      Measure(text, colour && colour->IsOwnerDrawn(i) ? colour->SectionFont(i) : header->font(), QSize(header->sectionSize(i) - 2 * margin, header->height()),
              Name(header->parentWidget()) + " header " + std::to_string(i));
    }
  }

  // The fixed row of the file grid: its text within the cell less its edge and margins.
  void GridHeader(viewer::CGridCtrl* grid) {
    // Three pixels are taken off each side, so a column of 60 leaves 54 for the text. A column of
    // 6 or less has no room at all and is skipped as closed.
    constexpr int kEdgeAndMargin = 1 + 2;
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
      const int width = grid->GetColumnWidth(c);
      if (width <= 2 * kEdgeAndMargin) continue;
      Measure(grid->GetItemText(0, c), grid->FixedCellFont(0, c), QSize(width - 2 * kEdgeAndMargin, grid->GetRowHeight(0) - 2),
              "grid header " + std::to_string(c));
    }
  }

  // A list's cells, the first column's beside their check box and icon.
  void ListCells(QTreeWidget* list) {
    for (int column = 0; column < list->columnCount(); ++column)
      if (!list->isColumnHidden(column) && list->columnWidth(column) > 0) ListColumn(list, column);
  }

  // Each cell as the view lays it out: the item delegate's own option for the cell, the style's text
  // rectangle for it, less the text margins the style draws within.
  void ListColumn(QTreeWidget* list, int column) {
    // initStyleOption is protected in QStyledItemDelegate; the using declaration makes it callable
    // from here.
    struct Delegate : QStyledItemDelegate {
      using QStyledItemDelegate::initStyleOption;
    } delegate;
    // Qt's common style insets item text by this metric plus one pixel on each side, so a metric
    // of 2 takes 6 pixels off the width.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      // No parent index is given, so these are the top-level items; child items are not measured.
      const QModelIndex index = list->model()->index(i, column);
      QStyleOptionViewItem option;
      option.initFrom(list);
      option.font = list->font();
      option.decorationSize = list->iconSize();
      option.decorationPosition = QStyleOptionViewItem::Left;
      option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
      option.rect = list->visualRect(index);
      // Fills in the text, icon and check state from the model, and a cell's own font replaces the
      // list's. It has to run before subElementRect, which takes the room of the check box and
      // icon off the text rectangle.
      delegate.initStyleOption(&option, index);
      const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
      Measure(option.text, option.font, QSize(text.width() - 2 * margin, option.rect.height()),
              Name(list) + " cell " + std::to_string(i) + "," + std::to_string(column));
    }
  }

  std::vector<Cut> cuts;

 private:
  // Check boxes and radio buttons share this: the style's contents rectangle is what remains
  // beside the indicator, so the text is not credited with the indicator's space.
  void Indicated(QAbstractButton* button, QStyle* style, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = style->subElementRect(contents, &option, button);
    Measure(button->text(), button->font(), room.size(), Name(button));
  }

  std::string window_;
};

// Writes one line for each cut, such as: tool box: QLabel 5 "Text" needs 120x16 in 100x16.
std::string Report(const std::vector<Cut>& cuts) {
  std::ostringstream out;
  for (const Cut& c : cuts)
    out << "  " << c.where << " \"" << c.text << "\" needs " << c.need.width() << "x" << c.need.height() << " in "
        << c.room.width() << "x" << c.room.height() << "\n";
  return out.str();
}

}  // namespace

TEST(CaptionsFit, EveryWindowInEveryTable) {
  const viewer::StringTables& tables = viewer::StringTables::Program();
  // Pins the number of tables, since a loop over an empty list would pass without measuring
  // anything.
  ASSERT_EQ(tables.Languages().size(), 13u);
  size_t total = 0;
  for (platform::LANGID language : tables.Languages()) {
    SCOPED_TRACE(language);
    JobSession s;
    // a table stored for a primary language serves its default sub-language
    const platform::LANGID ui = language < 0x400 ? platform::LANGID(language | 0x400) : language;
    // Written before StartOn, and the assertion after it confirms that the viewer took the
    // language up. A primary language such as 0x09 is stored as 0x409, while 0x804 stays as it is.
    platform::WritePrivateProfileString(viewer::kSectionSystem, viewer::kKeyLanguageId, std::to_string(ui),
                                        viewer::GetIniPath());
    // two groups, the second of two recordings: one locked (an unlock lists it), one left unfinished
    // (a repair lists it)
    viewer::CDADADADlg& w = s.StartOn(s.MakeGroupedCard("card.img", {1, 2}, {1}, {2}));
    ASSERT_EQ(viewer::theApp.GetUiLanguage(), ui);
    JobSession::MakeCurrent(w, 2);
    guitest::ProcessPending();
    std::vector<Cut> cuts;
    auto add = [&](const CaptionCheck& check) { cuts.insert(cuts.end(), check.cuts.begin(), check.cuts.end()); };
    {
      CaptionCheck check("main window");
      check.Window(&w);
      check.GridHeader(w.Grid());
      check.ListCells(w.FileList());
      add(check);
    }
    {
      CaptionCheck check("tool box");
      toolbox::CFormatDlg box(w.State(), w);
      box.OnInitDialog();
      box.show();
      // Events queued by show() are run first, so that the layout they bring is done before
      // anything is measured.
      guitest::ProcessPending();
      check.Window(&box);
      add(check);
    }
    for (bool stepped : {false, true}) {
      CaptionCheck check(stepped ? "wait dialog (steps)" : "wait dialog");
      // Set by the timer on this thread and polled by the job, hence atomic. The job must run on
      // another thread, or its loop would keep the timer from ever firing.
      std::atomic<bool> measured{false};
      controls::CWaitDialog wait;
      // Run() does not return until the job ends, so the measuring has to happen from a timer
      // while it waits. The timer does nothing until the label has its text, and measures just
      // once.
      QTimer poll;
      poll.setInterval(10);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* label = qobject_cast<QLabel*>(controls::GetDlgItem(&wait, controls::CWaitDialog::kLabelId));
        if (measured || !label || label->text().isEmpty()) return;
        check.Window(&wait);
        measured = true;
      });
      poll.start();
      wait.Run(
          [&measured](controls::CWaitDialog&) {
            while (!measured) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
          },
          nullptr, 100, stepped);
      EXPECT_TRUE(measured);
      add(check);
    }
    {
      CaptionCheck check("about box");
      viewer::CAboutDlg about(&w);
      // Registered before exec(), which blocks. The callback measures the open dialog and then
      // rejects it so that exec() returns; the source dialog below is handled the same way.
      JobSession::WhenModal([&](QWidget* shown) {
        check.Window(shown);
        static_cast<QDialog*>(shown)->reject();
      });
      about.exec();
      add(check);
    }
    {
      CaptionCheck check("password prompt");
      toolbox::CPwdDlg prompt(w.TextFont(), &w);
      // The prompt is measured without being shown, which works because Window() tests visibility
      // relative to the window.
      check.Window(&prompt);
      // its line and its Cancel button are Japanese in every language
      EXPECT_EQ(qobject_cast<QLabel*>(controls::GetDlgItem(&prompt, toolbox::CPwdDlg::kPromptId))->text().toStdString(),
                "パスワードを入力してください。");
      EXPECT_EQ(qobject_cast<QPushButton*>(controls::GetDlgItem(&prompt, controls::IDCANCEL))->text().toStdString(), "キャンセル");
      add(check);
    }
    {
      CaptionCheck check("source dialog");
      viewer::CSourcegetDlg dialog(w.State(), w, &w);
      JobSession::WhenModal([&](QWidget* shown) {
        check.Window(shown);
        static_cast<QDialog*>(shown)->reject();
      });
      dialog.DoModal();
      add(check);
    }
    // The four commands open the same dialog class for different jobs, so each one is measured
    // separately.
    struct Mode {
      const char* name;
      std::function<void()> command;
    } modes[] = {
        {"backup dialog (save)", [&] { w.OnBnClickedSave(); }},
        {"backup dialog (delete)", [&] { w.OnDeleteGroups(); }},
        {"backup dialog (repair)", [&] { w.OnRepairVideo(); }},
        {"backup dialog (unlock)", [&] { w.OnUnlock(); }},
    };
    for (const Mode& mode : modes) {
      CaptionCheck check(mode.name);
      // A command that opened no dialog would leave no cuts and look like a pass; this flag turns
      // that into a failure.
      bool shown = false;
      s.InBackupDialog([&](toolbox::CBackUpDlg& d) {
        shown = true;
        check.Window(&d);
        check.ListCells(d.VideoList());
        d.reject();
      });
      mode.command();
      EXPECT_TRUE(shown) << mode.name;
      add(check);
    }
    // A non-fatal failure with all cuts of the language in one message, so the remaining languages
    // are still measured.
    if (!cuts.empty()) ADD_FAILURE() << "language " << language << ":\n" << Report(cuts);
    total += cuts.size();
  }
  EXPECT_EQ(total, 0u);
}
