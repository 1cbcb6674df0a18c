/*
 * Runs the update check against a local server that reports version 1.2.0 and follows what the
 * user's answer leads to. Lambdas stand in for the message box and the URL opener and record each
 * question and address. The first run answers Yes and the second No, both adding to the same
 * records.
 */
#include "toolbox/update/UpdateOffer.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "controls/dialog/MessageBox.h"
#include "controls/support/GuiTest.h"
#include "toolbox/map/WebMapPage.h"
#include "toolbox/support/LocalHttpServer.h"
#include "toolbox/support/ScopedEnv.h"

using namespace toolbox;

namespace {

// The check run to its end while the UI thread serves its question.
void RunCheck(CUpdateCheck& check, const std::string& base) {
  NetSettings settings;
  settings.updateServer = base;
  ASSERT_TRUE(check.Start(settings, UpdateOfferOnUiThread()));
  // The question is answered on this thread, so events are handled until the check has finished;
  // calling Join() first would block the thread the check waits for.
  ASSERT_TRUE(guitest::ProcessUntil([&] { return check.Finished(); }));
  check.Join();
}

}  // namespace

TEST(UpdateOffer, YesOpensTheUpdatePageAndNoOpensNothing) {
  testnet::ScopedEnv env;
  env.ClearProxies();
  testnet::LocalHttpServer server([](const testnet::HttpRequest&) {
    testnet::HttpResponse response;
    response.body = "VER:1.2.0\r\n";
    return response;
  });
  guitest::ScopedStrings strings({{434, "FW Upload"}});
  std::vector<controls::MessageBoxRequest> asked;
  std::vector<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });
  // The presenter reads this by reference, so the later change to IDNO reaches it.
  int answer = controls::IDYES;
  controls::SetMessageBoxPresenter([&](const controls::MessageBoxRequest& request) {
    asked.push_back(request);
    return answer;
  });
  {
    CUpdateCheck check;
    RunCheck(check, server.Base());
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "FW Upload");
  EXPECT_EQ(asked[0].type & controls::MB_TYPEMASK, controls::MB_YESNO);
  EXPECT_EQ(asked[0].parent, nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString().toStdString(), server.Base() + "/zuraz/dr_doruri/krb-407m/krb-407m.html");

  answer = controls::IDNO;
  {
    CUpdateCheck check;
    RunCheck(check, server.Base());
  }
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(opened.size(), 1u);
  // The hooks refer to local variables of this test, so both are removed before it ends.
  controls::SetMessageBoxPresenter({});
  SetUrlOpener({});
}
