/*
 * Tests start-up: CreateWindows calls the callback with each window's name as it is made, and the
 * tests check the order of the names, the window pointers afterwards, and what a throwing callback
 * causes. The fixture sends message boxes to a ScriptedDialogs so each test can read them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/program.h"
#include "parameters/parameters_window.h"
#include "platform/qt/dialogs.h"
#include "tools/text_window.h"

namespace {
struct StartUp : ::testing::Test {
  ScriptedDialogs dialogs;
  void SetUp() override {
    SetDialogs(&dialogs);
    SetHost(&AppHost::Instance());
  }
  // The dialogs object is a member of the fixture, so the pointer to it is cleared before the
  // fixture goes away.
  void TearDown() override { SetDialogs(nullptr); }
};
}  // namespace

TEST_F(StartUp, WindowsAreCreatedInTheirFixedOrder) {
  std::vector<std::string> order;
  ASSERT_TRUE(CreateWindows([&](const char* v) { order.push_back(v); }));
  const std::vector<std::string> expected = {"Form1",  "Form12", "Form13", "Form10", "Form11", "Form9",  "Form8",
                                             "Form2",  "Form3",  "Form4",  "Form5",  "Form6",  "Form7",  "Form17",
                                             "CustBrushForm", "Form14", "Form15", "Form16", "LoaderForm"};
  EXPECT_EQ(order, expected);
  EXPECT_NE(Form1, nullptr);
  EXPECT_NE(Form4, nullptr);
  EXPECT_NE(LoaderForm, nullptr);
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_FALSE(Form1->isVisible());  // shown only by the first idle
}

TEST_F(StartUp, AWindowThatFailsShowsThreeMessagesAndEndsStartUp) {
  std::vector<std::string> order;
  bool ok = CreateWindows([&](const char* v) {
    order.push_back(v);
    // Form9 is sixth in the order, so five windows are made before this throw.
    if (std::string(v) == "Form9") throw std::runtime_error("no text window today");
  });
  EXPECT_FALSE(ok);
  ASSERT_EQ(dialogs.Messages.size(), 3u);
  EXPECT_EQ(dialogs.Messages[0], "Error creating Form9");
  // rfind from position 0 returns 0 only when the message begins with this prefix, so the class
  // name after it is left unchecked.
  EXPECT_EQ(dialogs.Messages[1].rfind("Exception class name = ", 0), 0u);
  EXPECT_EQ(dialogs.Messages[2], "Exception message = no text window today");
  EXPECT_EQ(order.back(), "Form9");  // nothing after the failed window
}
