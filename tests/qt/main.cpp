// Window tests run under the offscreen platform with one application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/update_check.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Requests go to the tests' own server on 127.0.0.1 only: never through a proxy, and no
  // start-up update check reaches the real site.
  qputenv("no_proxy", "127.0.0.1,localhost");
  qputenv("NO_PROXY", "127.0.0.1,localhost");
  IsOnline = [] { return false; };
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
