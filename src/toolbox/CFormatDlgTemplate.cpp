// Template 207: the tool box's controls. The standard layout shows four boxes in the window's
// 800 x 398 pixels (the card drive with its two commands, the password, the crash marks, the
// version); the commands it keeps hidden lie below that, outside the window, where they stay even
// when a language change shows them again.
#include "controls/message/WindowMessages.h"
#include "toolbox/CFormatDlg.h"

namespace toolbox {
namespace {

using enum CFormatDlgIds::ControlId;

using namespace controls;

// Shared by every row of the template: all controls start out visible, and hiding one is a later
// step on the finished widget. Group boxes and labels use it as it stands, so they are no stops
// for the Tab key.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// For the controls a person operates: buttons, check boxes, edits, combo boxes and custom
// controls.
constexpr uint32_t kTab = kChild | WS_TABSTOP;

// A frame is only a neighbour of the controls drawn inside it, since the template is a flat list
// and a group does not own its members. IDC_FORMAT_CARD, for example, spans x 16 to 131 and y 48
// to 70, inside the card frame's 7 to 262 and 5 to 105. To move a group, move each of its controls
// by the same amount.
DialogItem Group(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kChild | BS_GROUPBOX, textId, text};
}
// A caption comes either from the language table through textId or from the literal. Rows with a
// literal, such as "MIC :", pass text id 0 and so read the same in every language.
// IDC_VERSION_TEXT and the spare labels pass neither and start empty.
DialogItem Label(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Static, x, y, cx, cy, kChild, textId, text};
}
// Several buttons may share one text id: 129 serves six of them, from IDC_SET_PASSWORD to
// IDC_WRITE_SETTING_FILE, so changing that string changes them all.
DialogItem Push(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kTab | BS_PUSHBUTTON, textId, text};
}
// An auto check box flips its own mark on a click, so the code only has to read the state, as
// OnApplyCrashLevel does with IsChecked.
DialogItem Check(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kTab | BS_AUTOCHECKBOX, textId, text};
}
// Edits start empty and have no text parameter. Automatic scrolling lets a text grow longer than
// the box, which a folder path needs. The extra style makes a box read-only or hides a password.
DialogItem Edit(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {id, ControlClass::Edit, x, y, cx, cy, kTab | WS_BORDER | ES_AUTOHSCROLL | style, 0, ""};
}
// Rows pass 13 as the height, the same as the edits, so a combo and an edit at the same y line up,
// as the drive box and IDC_DRIVE_INFO do. The template gives no entries: until some are added,
// currentIndex() is -1, the value the card commands test for before they start.
DialogItem Combo(int id, int x, int y, int cx, int cy) {
  return {id, ControlClass::ComboBox, x, y, cx, cy, kTab, 0, ""};
}
// The row names no widget class, so the id alone tells which widget belongs here: a progress bar,
// a date field, a level slider, the tab or a list. A new custom row therefore also needs its
// widget matched to its id.
DialogItem Custom(int id, int x, int y, int cx, int cy) { return {id, ControlClass::Custom, x, y, cx, cy, kTab, 0, ""}; }

}  // namespace

// Positions and sizes are in dialog units, not pixels. With this font one unit is 6/4 pixel across
// and 13/8 pixel down, so 533 x 245 units make about 800 x 398 pixels. IDC_PROGRESS at 13, 231
// with 500 x 10 units comes to about 20, 375 with 750 x 16 pixels, the same place as
// kProgressPlace in CFormatDlgCard.cpp. A change to one of the two needs the other changed as
// well.
const DialogTemplate& CFormatDlg::Template() {
  // A control shows only if it ends above y 245. The progress bar, ending at 241, is the lowest
  // that does, and the commands kept out of sight start at 285. Among those, IDC_CRASH_LEVEL_LIST
  // stands out with 5, 15: that position suits a page of IDC_TAB, whose 310 x 120 units hold it (5
  // + 300 = 305 and 15 + 100 = 115).
  static const DialogTemplate t{
      kTemplateId, 533, 245, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, 400, false,
      "MS Shell Dlg", "Setting", false,
      {
          // the card drive, format and firmware upload
          Group(IDC_CARD_GROUP, 7, 5, 255, 100, 212),
          Label(IDC_DRIVE_LABEL, 16, 22, 72, 10, 201),
          Combo(IDC_DRIVE_BOX, 90, 20, 60, 13),
          Edit(IDC_DRIVE_INFO, 155, 20, 98, 13, ES_READONLY),
          Push(IDC_FORMAT_CARD, 16, 48, 115, 22, 433),
          Push(IDC_FW_UPLOAD, 138, 48, 115, 22, 434),
          // the password
          Group(IDC_PASSWORD_GROUP, 270, 5, 256, 100, 442),
          Label(IDC_OLD_PASSWORD_LABEL, 278, 22, 104, 10, 443),
          Edit(IDC_OLD_PASSWORD, 385, 20, 132, 13, ES_PASSWORD),
          Label(IDC_NEW_PASSWORD_LABEL, 278, 42, 104, 10, 444),
          Edit(IDC_NEW_PASSWORD, 385, 40, 132, 13, ES_PASSWORD),
          Label(IDC_CONFIRM_PASSWORD_LABEL, 278, 62, 104, 10, 445),
          Edit(IDC_CONFIRM_PASSWORD, 385, 60, 132, 13, ES_PASSWORD),
          Push(IDC_SET_PASSWORD, 457, 80, 60, 17, 129),
          // the crash marks the side windows show
          Group(IDC_MARK_GROUP, 7, 110, 255, 70, 160),
          Check(IDC_MARK_X, 16, 128, 110, 12, 227),
          Check(IDC_MARK_Y, 136, 128, 110, 12, 228),
          Check(IDC_MARK_Z, 16, 150, 110, 12, 229),
          Check(IDC_MARK_DRIVE_ASSIST, 136, 150, 110, 12, 226),
          // the version
          Group(IDC_VERSION_GROUP, 270, 110, 256, 70, 452),
          Label(IDC_VERSION_TEXT, 278, 125, 240, 48, 0),
          Custom(IDC_PROGRESS, 13, 231, 500, 10),
          // below the window: the commands the standard layout does not offer
          Push(IDC_REMOVE_FORMAT, 7, 292, 115, 20, 435),
          Group(IDC_SPEED_TEST_GROUP, 130, 285, 120, 35, 122),
          Push(IDC_SPEED_TEST, 137, 296, 105, 18, 122),
          Group(IDC_FW_SLOT_GROUP, 258, 285, 130, 35, 0, "FW_upload"),
          Push(IDC_UPLOAD_120M, 263, 296, 60, 18, 0, "Upload to 120M"),
          Push(IDC_UPLOAD_125M, 325, 296, 60, 18, 0, "Upload to 125M"),
          Push(IDC_ABOUT, 395, 292, 100, 18, 452),
          Group(IDC_BACKUP_FOLDER_GROUP, 7, 325, 200, 35, 436),
          Edit(IDC_BACKUP_FOLDER, 14, 338, 140, 13),
          Push(IDC_SELECT_BACKUP_FOLDER, 158, 337, 45, 15, 437),
          Group(IDC_MAP_GROUP, 215, 325, 150, 50, 446),
          Push(IDC_SHOW_MAP_WINDOW, 222, 337, 60, 15, 447),
          Check(IDC_MAP_DEFAULT_VISIBLE, 288, 337, 75, 10, 448),
          Check(IDC_SHOW_GPS_INFO, 222, 357, 120, 10, 449),
          Group(IDC_MAP_OPTIONS_GROUP, 372, 325, 150, 35, 117),
          Combo(IDC_MAP_BOX, 379, 338, 80, 13),
          Push(IDC_MAP_APPLY, 465, 337, 50, 15, 129),
          Group(IDC_REPAIR_GROUP, 7, 380, 100, 35, 450),
          Push(IDC_REPAIR, 14, 392, 60, 15, 451),
          Group(IDC_LANGUAGE_GROUP, 115, 380, 160, 35, 155),
          Combo(IDC_LANGUAGE_BOX, 122, 393, 90, 13),
          Push(IDC_LANGUAGE_APPLY, 217, 392, 50, 15, 129),
          Group(IDC_AUTO_PLAY_GROUP, 283, 380, 160, 35, 144),
          Combo(IDC_AUTO_PLAY_BOX, 290, 393, 90, 13),
          Push(IDC_AUTO_PLAY_APPLY, 385, 392, 50, 15, 129),
          // device settings
          Group(IDC_DEVICE_GROUP, 7, 425, 250, 130, 438),
          Label(IDC_DATE_TIME_LABEL, 14, 438, 50, 10, 440),
          Custom(IDC_DATE, 70, 436, 80, 13),
          Custom(IDC_TIME, 155, 436, 80, 13),
          Group(IDC_VIDEO_GROUP, 14, 455, 235, 35, 125),
          Label(IDC_RESOLUTION_LABEL, 20, 468, 50, 10, 171),
          Combo(IDC_RESOLUTION_BOX, 72, 466, 50, 13),
          Label(IDC_FRAME_RATE_LABEL, 130, 468, 50, 10, 124),
          Combo(IDC_FRAME_RATE_BOX, 185, 466, 50, 13),
          Label(IDC_TV_OUT_LABEL, 20, 496, 50, 10, 439),
          Combo(IDC_TV_OUT_BOX, 72, 494, 50, 13),
          Group(IDC_AUDIO_GROUP, 130, 490, 119, 25, 127),
          Label(IDC_MIC_LABEL, 136, 500, 30, 10, 0, "MIC :"),
          Combo(IDC_MIC_BOX, 170, 498, 50, 13),
          Push(IDC_SET_DEVICE, 150, 530, 100, 18, 441),
          Group(IDC_LEVEL_GROUP, 265, 425, 260, 90, 32792),
          Label(IDC_LEVEL_X_LABEL, 272, 440, 20, 10, 0, "X -"),
          Custom(IDC_LEVEL_X, 295, 438, 150, 15),
          Edit(IDC_LEVEL_X_VALUE, 450, 438, 30, 13, ES_READONLY),
          Label(IDC_LEVEL_X_UNIT, 485, 440, 30, 10, 131),
          Label(IDC_LEVEL_Y_LABEL, 272, 460, 20, 10, 0, "Y -"),
          Custom(IDC_LEVEL_Y, 295, 458, 150, 15),
          Edit(IDC_LEVEL_Y_VALUE, 450, 458, 30, 13, ES_READONLY),
          Label(IDC_LEVEL_Y_UNIT, 485, 460, 30, 10, 131),
          Label(IDC_LEVEL_Z_LABEL, 272, 480, 20, 10, 0, "Z -"),
          Custom(IDC_LEVEL_Z, 295, 478, 150, 15),
          Edit(IDC_LEVEL_Z_VALUE, 450, 478, 30, 13, ES_READONLY),
          Label(IDC_LEVEL_Z_UNIT, 485, 480, 30, 10, 131),
          Group(IDC_TIME_ZONE_GROUP, 265, 520, 260, 40, 115),
          Combo(IDC_TIME_ZONE_BOX, 272, 535, 180, 13),
          Push(IDC_SET_TIME_ZONE, 457, 533, 62, 16, 441),
          // crash levels and the pages
          Group(IDC_CRASH_LEVEL_GROUP, 7, 570, 200, 60, 180),
          Combo(IDC_CRASH_LEVEL_BOX, 14, 582, 80, 13),
          Check(IDC_CRASH_LEVEL_AUTO, 100, 582, 60, 10, 159),
          Edit(IDC_CRASH_LEVEL_VALUE, 165, 582, 30, 13),
          Label(IDC_CRASH_LEVEL_UNIT, 198, 584, 10, 10, 0, "G"),
          Push(IDC_CRASH_LEVEL_APPLY, 14, 602, 50, 15, 129),
          Check(IDC_SHOW_LOCK_POINT, 70, 602, 120, 10, 178),
          Check(IDC_SHOW_DRIVE_ASSIST_POINT, 70, 615, 130, 10, 179),
          Custom(IDC_TAB, 215, 570, 310, 120),
          Custom(IDC_CRASH_LEVEL_LIST, 5, 15, 300, 100),
          Custom(IDC_SETTING_LIST, 7, 640, 360, 150),
          Push(IDC_WRITE_SETTING_FILE, 372, 640, 50, 15, 129),
          Push(IDC_RESET_SETTINGS, 372, 660, 60, 15, 216),
          Group(IDC_MARK2_GROUP, 430, 640, 100, 80, 0),
          Label(IDC_MARK2_LABEL, 436, 650, 90, 10, 225),
          Check(IDC_MARK2_X, 436, 662, 80, 10, 227),
          Check(IDC_MARK2_Y, 436, 674, 80, 10, 228),
          Check(IDC_MARK2_Z, 436, 686, 80, 10, 229),
          Check(IDC_MARK2_DRIVE_ASSIST, 436, 698, 80, 10, 226),
          Label(IDC_SPARE_LABEL1, 7, 730, 100, 10, 0),
          Label(IDC_SPARE_LABEL2, 110, 730, 100, 10, 0),
      }};
  // The table is built once, on the first call, and lives until the program ends, so callers may
  // keep the reference. It is const and shared by every dialog made from it; changes for one
  // dialog belong on its widgets.
  return t;
}

}  // namespace toolbox
