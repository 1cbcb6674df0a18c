#include "controls/dialog/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOption>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <climits>
#include <cmath>

#include "controls/dialog/Window.h"
#include "controls/message/WindowMessages.h"
#include "storage/cardwriter/UiServices.h"

namespace controls {
namespace {

constexpr const char* kDefaultFace = "Microsoft Sans Serif";
constexpr int kDefaultPoints = 8;
constexpr double kTemplateDpi = 96.0;

QString ItemText(const DialogItem& item) {
  if (item.textId) return QString::fromStdString(GetLangString(item.textId));
  return QString::fromUtf8(item.text ? item.text : "");
}

// Radio buttons of one group clear each other, as the dialog manager's automatic radio buttons do;
// Qt's own exclusivity would take every radio button of the parent as one group.
void MakeGroupExclusive(QRadioButton* radio) {
  radio->setAutoExclusive(false);
  QObject::connect(radio, &QRadioButton::clicked, radio, [radio] {
    radio->setChecked(true);
    for (QWidget* w : DialogGroupOf(radio))
      if (auto* other = qobject_cast<QRadioButton*>(w); other && other != radio) other->setChecked(false);
  });
}

// A combo box's template height is that of the box with its list dropped down; the box itself is one
// line of its font tall. Given the whole height, the box would stand over the controls below it and
// draw its choice where they cover it. It keeps to one line whenever it is placed or its font changes.
class OneLineComboBox : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) Fit(static_cast<QComboBox*>(watched));
    return false;
  }

 private:
  // One line: the style's own height for the box, or more where the font's line would not fit the
  // box's text field (the faces of the CJK and Arabic tables have taller lines than the style expects).
  static void Fit(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int frame = box->height() - field.height();
    const int line = std::max(box->sizeHint().height(), box->fontMetrics().height() + frame);
    if (box->height() > line) box->resize(box->width(), line);
  }
};

QComboBox* MakeComboBox(QWidget* dialog) {
  auto* box = new QComboBox(dialog);
  box->installEventFilter(new OneLineComboBox(box));
  return box;
}

QWidget* MakeStandard(QWidget* dialog, const DialogItem& item) {
  QString text = ItemText(item);
  switch (item.cls) {
    case ControlClass::Button:
      switch (item.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
          return new QCheckBox(text, dialog);
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
          auto* radio = new QRadioButton(text, dialog);
          MakeGroupExclusive(radio);
          return radio;
        }
        case BS_GROUPBOX:
          return new QGroupBox(text, dialog);
        default: {
          auto* button = new QPushButton(text, dialog);
          button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
          return button;
        }
      }
    case ControlClass::Static: {
      auto* label = new QLabel(text, dialog);
      uint32_t type = item.style & SS_TYPEMASK;
      Qt::Alignment align = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
      label->setAlignment(align | ((item.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
      if (type == SS_ICON || type == SS_BITMAP) label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case ControlClass::Edit: {
      auto* edit = new QLineEdit(text, dialog);
      if (item.style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      if (item.style & ES_READONLY) edit->setReadOnly(true);
      if (item.style & ES_RIGHT) edit->setAlignment(Qt::AlignRight);
      if (item.style & ES_NUMBER) edit->setValidator(new QIntValidator(0, INT_MAX, edit));
      return edit;
    }
    case ControlClass::ComboBox:
      return MakeComboBox(dialog);
    case ControlClass::ListBox:
      return new QListWidget(dialog);
    case ControlClass::Progress:
      return new QProgressBar(dialog);
    case ControlClass::Custom:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

BaseUnits MeasureBaseUnits(const QFont& font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return {((letters / 26) + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy, BaseUnits u) {
  auto across = [&](int v) { return int(std::trunc(v * u.width * 0.25 + 0.5)); };
  auto down = [&](int v) { return int(std::trunc(v * u.height * 0.125 + 0.5)); };
  return QRect(across(x), down(y), across(cx), down(cy));
}

QFont TemplateFont(const DialogTemplate& t, double dpi, int extraHalfPixels) {
  bool ownFont = t.style & DS_SETFONT;
  int points = ownFont ? t.pointSize : kDefaultPoints;
  if (points < 0 || points > 0x7FFF) points = int16_t(-points);
  double h = points * dpi / 72.0;
  QFont font(QString::fromUtf8(ownFont && t.face ? t.face : kDefaultFace));
  font.setPixelSize(std::max(1, int(std::trunc(h + 0.5 + extraHalfPixels * 0.5))));
  font.setWeight(QFont::Weight(std::clamp(ownFont ? t.weight : 400, 100, 900)));
  font.setItalic(ownFont && t.italic);
  return font;
}

void CreateDialogControls(QWidget* dialog, const DialogTemplate& t,
                          const std::function<QWidget*(const DialogItem&)>& makeCustom) {
  QFont dialogFont = TemplateFont(t, kTemplateDpi, 0);
  QFont controlFont = TemplateFont(t, kTemplateDpi, 2);
  dialog->setFont(dialogFont);
  BaseUnits units = MeasureBaseUnits(dialogFont);
  QRect size = DialogUnitsToPixels(0, 0, t.cx, t.cy, units);
  dialog->resize(size.width(), size.height());
  if (t.caption) dialog->setWindowTitle(QString::fromUtf8(t.caption));
  for (const DialogItem& item : t.items) {
    QWidget* w = item.cls == ControlClass::Custom ? (makeCustom ? makeCustom(item) : nullptr)
                                                  : MakeStandard(dialog, item);
    if (!w) continue;
    if (w->parentWidget() != dialog) w->setParent(dialog);
    SetDlgCtrlID(w, item.id);
    SetWindowStyle(w, item.style);
    w->setFont(controlFont);
    w->setGeometry(DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units));
    w->setEnabled(!(item.style & WS_DISABLED));
    w->setVisible(item.style & WS_VISIBLE);
  }
}

}  // namespace controls
