// The map window's external object, as the pages see it through Qt WebChannel (window.external is a
// small shim over it whose methods return promises the pages await). Only these methods are
// published: the window itself is never handed to a page. Every call is answered only while the page
// shown is one of our own scheme; a page of any other origin gets no answer and changes nothing.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace toolbox {

class CGoogleMapDlg;

class MapBridge : public QObject {
  Q_OBJECT

 public:
  // allowed: whether the page shown now is ours.
  MapBridge(CGoogleMapDlg* window, std::function<bool()> allowed, QObject* parent = nullptr);

  Q_INVOKABLE QVariant JS2C_GetData();
  Q_INVOKABLE QVariant JS2C_GetDataList();
  Q_INVOKABLE QVariant JS2C_GetGPSData(bool isformer);
  Q_INVOKABLE QVariant JS2C_GetJpgNum();
  Q_INVOKABLE QVariant JS2C_GetrecMidindx();
  Q_INVOKABLE void DebugView(const QString& text);
  Q_INVOKABLE void JS2C_OnClickCrashPoint(int group, int recording, int frame, int valid, double latitude,
                                          double longitude, double speed, double course);
  Q_INVOKABLE QVariant JS2C_GetGridData(const QString& recordingIndex);
  Q_INVOKABLE void JS2C_OnInitHtml();
  Q_INVOKABLE void JS2C_OnInitConnect();
  Q_INVOKABLE QVariant JS2C_GetRelJpgNum();
  Q_INVOKABLE void JS2C_OnInvalidPos(bool show);
  Q_INVOKABLE QVariant JS2C_ConnectTest();
  Q_INVOKABLE QVariant JS2C_IsShow();
  Q_INVOKABLE QVariant JS2C_GetMarkName(int code);
  Q_INVOKABLE QVariant JS2C_GetRcString(int id);
  Q_INVOKABLE void JS2C_OnTest(const QString& text);
  Q_INVOKABLE QVariant JS2C_IsData();

 private:
  bool Allowed() const { return allowed_ && allowed_(); }

  CGoogleMapDlg* window_;
  std::function<bool()> allowed_;
};

}  // namespace toolbox
