// Template 207: the tool box's controls. The standard layout shows four boxes in the window's
// 800 x 398 pixels (the card drive with its two commands, the password, the crash marks, the
// version); the commands it keeps hidden lie below that, outside the window, where they stay even
// when a language change shows them again.
#include "controls/message/WindowMessages.h"
#include "toolbox/CFormatDlg.h"

namespace toolbox {
namespace {

using namespace controls;

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kTab = kChild | WS_TABSTOP;

DialogItem Group(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kChild | BS_GROUPBOX, textId, text};
}
DialogItem Label(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Static, x, y, cx, cy, kChild, textId, text};
}
DialogItem Push(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kTab | BS_PUSHBUTTON, textId, text};
}
DialogItem Check(int id, int x, int y, int cx, int cy, uint32_t textId, const char* text = "") {
  return {id, ControlClass::Button, x, y, cx, cy, kTab | BS_AUTOCHECKBOX, textId, text};
}
DialogItem Edit(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {id, ControlClass::Edit, x, y, cx, cy, kTab | WS_BORDER | ES_AUTOHSCROLL | style, 0, ""};
}
DialogItem Combo(int id, int x, int y, int cx, int cy) {
  return {id, ControlClass::ComboBox, x, y, cx, cy, kTab, 0, ""};
}
DialogItem Custom(int id, int x, int y, int cx, int cy) { return {id, ControlClass::Custom, x, y, cx, cy, kTab, 0, ""}; }

}  // namespace

const DialogTemplate& CFormatDlg::Template() {
  static const DialogTemplate t{
      kTemplateId, 533, 245, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 8, 400, false,
      "MS Shell Dlg", "Setting", false,
      {
          // the card drive, format and firmware upload
          Group(1037, 7, 5, 255, 100, 212),
          Label(1149, 16, 22, 72, 10, 201),
          Combo(1049, 90, 20, 60, 13),
          Edit(1171, 155, 20, 98, 13, ES_READONLY),
          Push(1029, 16, 48, 115, 22, 433),
          Push(1103, 138, 48, 115, 22, 434),
          // the password
          Group(1040, 270, 5, 256, 100, 442),
          Label(1045, 278, 22, 104, 10, 443),
          Edit(1024, 385, 20, 132, 13, ES_PASSWORD),
          Label(1046, 278, 42, 104, 10, 444),
          Edit(1025, 385, 40, 132, 13, ES_PASSWORD),
          Label(1047, 278, 62, 104, 10, 445),
          Edit(1033, 385, 60, 132, 13, ES_PASSWORD),
          Push(1000, 457, 80, 60, 17, 129),
          // the crash marks the side windows show
          Group(1141, 7, 110, 255, 70, 160),
          Check(1162, 16, 128, 110, 12, 227),
          Check(1163, 136, 128, 110, 12, 228),
          Check(1164, 16, 150, 110, 12, 229),
          Check(1165, 136, 150, 110, 12, 226),
          // the version
          Group(1170, 270, 110, 256, 70, 452),
          Label(1121, 278, 125, 240, 48, 0),
          Custom(1061, 13, 231, 500, 10),
          // below the window: the commands the standard layout does not offer
          Push(1030, 7, 292, 115, 20, 435),
          Group(1132, 130, 285, 120, 35, 122),
          Push(1133, 137, 296, 105, 18, 122),
          Group(1123, 258, 285, 130, 35, 0, "FW_upload"),
          Push(1124, 263, 296, 60, 18, 0, "Upload to 120M"),
          Push(1125, 325, 296, 60, 18, 0, "Upload to 125M"),
          Push(1013, 395, 292, 100, 18, 452),
          Group(1038, 7, 325, 200, 35, 436),
          Edit(1010, 14, 338, 140, 13),
          Push(1104, 158, 337, 45, 15, 437),
          Group(1041, 215, 325, 150, 50, 446),
          Push(1031, 222, 337, 60, 15, 447),
          Check(1032, 288, 337, 75, 10, 448),
          Check(1034, 222, 357, 120, 10, 449),
          Group(1128, 372, 325, 150, 35, 117),
          Combo(1126, 379, 338, 80, 13),
          Push(1127, 465, 337, 50, 15, 129),
          Group(1042, 7, 380, 100, 35, 450),
          Push(1004, 14, 392, 60, 15, 451),
          Group(1137, 115, 380, 160, 35, 155),
          Combo(1138, 122, 393, 90, 13),
          Push(1139, 217, 392, 50, 15, 129),
          Group(1131, 283, 380, 160, 35, 144),
          Combo(1135, 290, 393, 90, 13),
          Push(1136, 385, 392, 50, 15, 129),
          // device settings
          Group(1039, 7, 425, 250, 130, 438),
          Label(1043, 14, 438, 50, 10, 440),
          Custom(1027, 70, 436, 80, 13),
          Custom(1028, 155, 436, 80, 13),
          Group(1101, 14, 455, 235, 35, 125),
          Label(1099, 20, 468, 50, 10, 171),
          Combo(1097, 72, 466, 50, 13),
          Label(1100, 130, 468, 50, 10, 124),
          Combo(1098, 185, 466, 50, 13),
          Label(1044, 20, 496, 50, 10, 439),
          Combo(1026, 72, 494, 50, 13),
          Group(1106, 130, 490, 119, 25, 127),
          Label(1108, 136, 500, 30, 10, 0, "MIC :"),
          Combo(1107, 170, 498, 50, 13),
          Push(1001, 150, 530, 100, 18, 441),
          Group(1119, 265, 425, 260, 90, 32792),
          Label(1112, 272, 440, 20, 10, 0, "X -"),
          Custom(1109, 295, 438, 150, 15),
          Edit(1115, 450, 438, 30, 13, ES_READONLY),
          Label(1122, 485, 440, 30, 10, 131),
          Label(1113, 272, 460, 20, 10, 0, "Y -"),
          Custom(1110, 295, 458, 150, 15),
          Edit(1036, 450, 458, 30, 13, ES_READONLY),
          Label(1129, 485, 460, 30, 10, 131),
          Label(1114, 272, 480, 20, 10, 0, "Z -"),
          Custom(1111, 295, 478, 150, 15),
          Edit(1116, 450, 478, 30, 13, ES_READONLY),
          Label(1130, 485, 480, 30, 10, 131),
          Group(1120, 265, 520, 260, 40, 115),
          Combo(1117, 272, 535, 180, 13),
          Push(1118, 457, 533, 62, 16, 441),
          // crash levels and the pages
          Group(1148, 7, 570, 200, 60, 180),
          Combo(1140, 14, 582, 80, 13),
          Check(1142, 100, 582, 60, 10, 159),
          Edit(1143, 165, 582, 30, 13),
          Label(1144, 198, 584, 10, 10, 0, "G"),
          Push(1145, 14, 602, 50, 15, 129),
          Check(1146, 70, 602, 120, 10, 178),
          Check(1147, 70, 615, 130, 10, 179),
          Custom(1154, 215, 570, 310, 120),
          Custom(1155, 5, 15, 300, 100),
          Custom(1156, 7, 640, 360, 150),
          Push(1157, 372, 640, 50, 15, 129),
          Push(1158, 372, 660, 60, 15, 216),
          Group(1161, 430, 640, 100, 80, 0),
          Label(1173, 436, 650, 90, 10, 225),
          Check(1166, 436, 662, 80, 10, 227),
          Check(1167, 436, 674, 80, 10, 228),
          Check(1168, 436, 686, 80, 10, 229),
          Check(1169, 436, 698, 80, 10, 226),
          Label(1134, 7, 730, 100, 10, 0),
          Label(1159, 110, 730, 100, 10, 0),
      }};
  return t;
}

}  // namespace toolbox
