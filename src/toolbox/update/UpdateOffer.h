// How the update check's question reaches the user in the program: a Yes / No message box shown by
// the UI thread (the check's own thread waits for the answer, or gives up when the program ends),
// and on Yes the update page opened in the user's browser.
#pragma once

#include "toolbox/net/UpdateCheck.h"

namespace toolbox {

UpdateOffer UpdateOfferOnUiThread();

}  // namespace toolbox
