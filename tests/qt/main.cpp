// Window tests run under the offscreen platform with one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>

#include "app/update_check.h"

int main(int argc, char** argv) {
  // The primary screen is the platform's usual 800 x 600; a second one, 1920 x 1080 to its
  // right, holds what needs a desktop's width (two windows side by side); a third, 1024 x 768,
  // is too narrow for two of them. Two common laptop screens, 1280 x 720 and 1366 x 768, follow
  // apart from the others, so that what runs off one screen's edge lands on none. The platform
  // orders the screens by name, the first primary.
  QTemporaryFile screens(QDir::tempPath() + "/atelvion-screens-XXXXXX.json");
  if (screens.open()) {
    screens.write(R"({"screens": [
      {"name": "1-primary", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "2-wide", "x": 800, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "3-narrow", "x": 2720, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "4-hd", "x": 4800, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "5-laptop", "x": 7200, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Requests go to the tests' own server on 127.0.0.1 only: never through a proxy, and no
  // start-up update check reaches the real site.
  qputenv("no_proxy", "127.0.0.1,localhost");
  qputenv("NO_PROXY", "127.0.0.1,localhost");
  IsOnline = [] { return false; };
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
