#include "toolbox/update/UpdateOffer.h"

#include <QUrl>

#include "controls/dialog/MessageBox.h"
#include "platform/ui/AskUiThread.h"
#include "toolbox/map/WebMapPage.h"

namespace toolbox {

UpdateOffer UpdateOfferOnUiThread() {
  return [](const std::string& text, const std::string& caption, const std::string& page, const NetStop& stop) {
    // no owner window: the box stands on its own, as the question is the program's, not a window's
    if (controls::ShowMessageBox(nullptr, text, caption, controls::MB_YESNO, stop) != controls::IDYES) return;
    platform::AskUiThread(
        [page] {
          OpenInBrowser(QUrl(QString::fromStdString(page)));
          return intptr_t(0);
        },
        stop);
  };
}

}  // namespace toolbox
