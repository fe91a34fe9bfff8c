#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>

#include "qt/window_fixture.h"
#include "platform/graphics/imageio.h"

namespace {
struct FirstIdle : WindowTest {
  QTemporaryDir dir;
  std::filesystem::path ini;
  void SetUp() override {
    WindowTest::SetUp();
    ini = std::filesystem::path(dir.path().toStdString()) / "Atelvion.ini";
    Form1->SettingsFile = ini;
  }
};
}  // namespace

TEST_F(FirstIdle, RestoresTheStoredWindowAndWritesItBackAtClose) {
  TSettings stored;
  stored.SkinNumber = 2;
  stored.WindowLeft = 10;
  stored.WindowTop = 30;
  stored.WindowWidth = 780;
  stored.WindowHeight = 500;
  stored.OpenFolder = "/photos/été";
  stored.TextureNumber = 7;  // belongs to a window that keeps it untouched
  stored.FrameOption = true;  // read back, not applied: the box starts unticked
  ASSERT_TRUE(WriteSettings(ini, stored));

  AppHost::Instance().Busy = true;
  AppHost::Instance().AbortRender = true;
  Form1->AppIdle();
  EXPECT_FALSE(Form1->FirstIdle);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_EQ(Form1->width(), 780);
  EXPECT_EQ(Form1->SkinNumber, 2);
  EXPECT_EQ(Form1->OpenFolder, "/photos/été");
  // The idle after start-up clears the render flags once the window shows.
  Form1->AppIdle();
  EXPECT_FALSE(AppHost::Instance().Busy);
  EXPECT_FALSE(AppHost::Instance().AbortRender);

  Form1->OpenFolder = "/elsewhere";
  Form1->close();
  TSettingsRead back = ReadSettings(ini);
  EXPECT_EQ(back.settings.OpenFolder, "/elsewhere");
  EXPECT_EQ(back.settings.TextureNumber, 7);
  EXPECT_EQ(back.settings.SkinNumber, 2);
  EXPECT_TRUE(back.settings.CheckForUpdates);
  EXPECT_FALSE(back.settings.FrameOption);  // the box as it stood at exit
}

TEST_F(FirstIdle, AMaximisedWindowShowsOnlyAtTheTimersTick) {
  TSettings stored;
  stored.SetMaximised();
  ASSERT_TRUE(WriteSettings(ini, stored));
  Form1->AppIdle();
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_EQ(Form1->MaxForm1Timer.Interval(), 350);
}

TEST_F(FirstIdle, ADamagedSettingsFileStillShowsTheWindow) {
  std::FILE* f = std::fopen(ini.c_str(), "wb");
  std::fputs("garbage\r\n\xff\xfe\r\n", f);
  std::fclose(f);
  Form1->AppIdle();
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(FirstIdle, SilentStartIsMinimisedWithoutATaskbarButton) {
  Form1->SilentStart = true;
  Form1->AppIdle();
  EXPECT_TRUE(Form1->isMinimized());
  EXPECT_TRUE(Form1->windowFlags() & Qt::Tool);
}

// A picture named on the command line is in the panes when the window first shows.
TEST_F(FirstIdle, TheCommandLinePictureIsLoadedBeforeTheWindowShows) {
  const std::string picture = (std::filesystem::path(dir.path().toStdString()) / "start.png").string();
  TBitmap start(23, 17);
  start.Fill(RGB(10, 200, 30));
  WriteImageFile(picture, start);
  Form1->CommandLineArgument = QString::fromStdString(picture);
  struct ShowWatch : QObject {
    int widthAtShow = -1;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show && widthAtShow < 0) widthAtShow = Form1->Image1->Picture().Width();
      return false;
    }
  } watch;
  Form1->installEventFilter(&watch);
  Form1->AppIdle();
  Form1->removeEventFilter(&watch);
  EXPECT_TRUE(Form1->isVisible());
  EXPECT_EQ(watch.widthAtShow, 23);
}

// A real message box closed before the main window has ever shown: start-up goes on, the
// window shows, and the program still runs afterwards.
TEST_F(FirstIdle, AMessageClosedBeforeTheWindowShowsLeavesTheProgramRunning) {
  const bool quitOnLast = QApplication::quitOnLastWindowClosed();
  EndOnlyWithTheMainWindow();
  SetDialogs(nullptr);
  Form1->CommandLineArgument = dir.path() + "/missing.atv";
  QString told;
  bool shown = false, stillRunning = false;
  QObject context;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, &context, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  closer.start();
  QTimer::singleShot(0, &context, [&] {
    Form1->AppIdle();
    shown = Form1->isVisible();
    QTimer::singleShot(300, &context, [&] {
      stillRunning = true;
      QApplication::quit();
    });
  });
  // Only a quit of its own ends this loop early.
  QTimer::singleShot(5000, &context, [] { QApplication::quit(); });
  QApplication::exec();
  closer.stop();
  SetDialogs(&dialogs);
  QApplication::setQuitOnLastWindowClosed(quitOnLast);
  EXPECT_EQ(told, "File not found");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(stillRunning);
}
