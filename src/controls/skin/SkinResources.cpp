#include "controls/skin/SkinResources.h"

#include <QDir>
#include <mutex>

// The resource set is compiled into a static library: it is registered by hand once.
static void RegisterSkinResources() { Q_INIT_RESOURCE(skin); }

namespace controls {
namespace {

QImage Load(const char* kind, unsigned id) {
  static std::once_flag once;
  std::call_once(once, RegisterSkinResources);
  return QImage(QString(":/skin/%1/%2").arg(kind).arg(id));
}

}  // namespace

QImage LoadBitmapResource(unsigned id) { return Load("bitmap", id); }
QImage LoadIconResource(unsigned id) { return Load("icon", id); }
QImage LoadPngResource(unsigned id) { return Load("png", id); }

QImage LoadSkinFile(const char* name) {
  return QImage(QDir::current().filePath(QString("%1/%2").arg(kSkinFolder).arg(name)));
}

}  // namespace controls
