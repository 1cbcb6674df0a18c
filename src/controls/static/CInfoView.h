// The information panel: speed (while the GPS indicator is on), the date and time of the frame in
// view, and the three acceleration values. The main window and the acceleration window write the
// texts directly and invalidate the view; the date and time come from the main window's current
// recording, which the view reads through its source.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace controls {

// What the view reads of the main window.
class InfoViewSource {
 public:
  virtual ~InfoViewSource() = default;
  virtual bool GpsIndicatorOn() const = 0;
  virtual int CurrentRecordingNumber() const = 0;   // counted from 1; 0 when there is none
  virtual int64_t RecordingStart(int row) const = 0;  // the start time (time_t) of a table row
  virtual int RecordingFps(int row) const = 0;
  virtual int CurrentFrame() const = 0;
};

class CInfoView : public QWidget {
  Q_OBJECT

 public:
  explicit CInfoView(QWidget* parent = nullptr);
  void SetSource(const InfoViewSource* source) { source_ = source; }

  QImage gpsIcon;     // drawn while the GPS indicator is on
  QImage secondIcon;  // set by the main window, never drawn
  QString speedText;  // "-" or empty: no speed
  QString dateText;   // written by the view while a recording is current
  QString timeText;
  QString yValueText;  // the "left/right" line
  QString xValueText;  // the "forward/back" line
  QString zValueText;  // the "up/down" line

  // An axis line's caption: its label and the opening bracket of "( X ):". The label reads in its
  // own language's direction; the bracket stays at its right end, by the axis letter, where the
  // panel's fixed places put the rest of the bracket (a right-to-left label alone would carry the
  // bracket to its far end).
  static QString AxisCaption(const QString& label);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateDateAndTime();
  const InfoViewSource* source_ = nullptr;
};

}  // namespace controls
