// The about window's turning banner and its two-step close, the notice and donation texts by
// language, the links and their addresses, the credits window's lines, and the boxes that come
// above these windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <csignal>
#include <functional>
#include <map>
#include <unistd.h>

#include "common/test_server.h"
#include "qt/window_fixture.h"
#include "app/web_site.h"
#include "localisation/about_window.h"
#include "localisation/credits_window.h"
#include "localisation/donation_window.h"
#include "localisation/language_texts.h"
#include "localisation/languages.h"
#include "localisation/notice_window.h"
#include "platform/qt/links.h"
#include "tools/text_window.h"

namespace {
// Catches what the program hands the desktop to open; with `works` false nothing takes it.
struct UrlCatcher {
  QStringList opened;
  explicit UrlCatcher(bool works = true) {
    SetDesktopOpener([this, works](const QString& address) {
      opened << address;
      return works;
    });
  }
  ~UrlCatcher() { SetDesktopOpener(nullptr); }
};

struct InformationWindows : WindowTest {
  std::string site;
  void SetUp() override {
    site = WebSite();
    SetWebSite("https://atelvion.example.org");
    WindowTest::SetUp();
    Form1->FirstIdle = false;
  }
  void TearDown() override {
    for (QWidget* w : {static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form8), static_cast<QWidget*>(Form12)})
      w->hide();
    ResetLanguage();
    WindowTest::TearDown();
    SetWebSite(site);
  }
};

// A strip whose bytes tell their column and row apart.
TBitmap Strip() {
  TBitmap strip(1225, 110);
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 0; x < strip.Width(); ++x) {
      std::uint8_t* p = strip.ScanLine(y) + x * 3;
      p[0] = std::uint8_t(60 + x % 190);
      p[1] = std::uint8_t(x / 190 * 30 + y);
      p[2] = std::uint8_t(255 - y);
    }
  return strip;
}
}  // namespace

TEST(AboutBanner, CylinderTableRunsOverHalfATurn) {
  const std::array<int, 361> c = CylinderTable();
  EXPECT_EQ(c[0], 112);
  EXPECT_EQ(c[1], 111);
  EXPECT_EQ(c[179], 0);
  EXPECT_EQ(c[180], 0);
  EXPECT_EQ(c[181], -1);
  EXPECT_EQ(c[344], -111);
  EXPECT_EQ(c[345], -112);
  EXPECT_EQ(c[360], -112);
}

TEST(AboutBanner, AFrameWrapsTheStripAroundTheCylinder) {
  const TBitmap strip = Strip();
  const std::array<int, 361> c = CylinderTable();
  TBitmap view(235, 110);
  const int s = 1000;
  DrawCylinderFrame(strip, s, c, view);
  auto expect = [&](int viewX, int stripX, int dark) {
    for (int y : {0, 57, 109})
      for (int b = 0; b < 3; ++b)
        EXPECT_EQ(view.ScanLine(y)[viewX * 3 + b], std::max(0, strip.ScanLine(y)[stripX * 3 + b] - dark))
            << "view column " << viewX << " row " << y << " byte " << b;
  };
  // The centre keeps its brightness: c[180] and c[179] are both 0, the later (j = 181) wins.
  expect(117, s + 181, 0);
  // The right edge, 112: only c[0], the last column of the window, wrapped past the strip's end.
  expect(229, (s + 360) % 1225, 56);
  // The left edge is squeezed most: c[360] down to c[345] all give -112; j = 15 wins.
  expect(5, s + 15, 56);
  expect(6, s + 21, 55);  // c[344] down to c[339]: -111
  // Columns outside the cylinder are not touched.
  EXPECT_EQ(view.Pixel(2, 50), RGB(255, 255, 255));
  EXPECT_EQ(view.Pixel(232, 50), RGB(255, 255, 255));
}

TEST_F(InformationWindows, AboutClosesInTwoSteps) {
  Form3->show();
  EXPECT_EQ(Form3->AnimationTimer.Interval(), TForm3::kFrameMs);
  Form3->RotateCylinder();
  EXPECT_EQ(Form3->Frame, 1);
  // The first request stops the banner; the window stays until Timer1.
  Form3->close();
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_TRUE(Form3->AnimationStopped);
  EXPECT_EQ(Form3->AnimationTimer.Interval(), 0);
  EXPECT_EQ(Form3->Timer1.Interval(), 300);
  Form3->RotateCylinder();
  EXPECT_EQ(Form3->Frame, 1);
  Form3->Timer1Timer();
  EXPECT_FALSE(Form3->isVisible());
  // Shown again it turns again; a second request in the interval closes at once.
  Form3->show();
  EXPECT_FALSE(Form3->AnimationStopped);
  EXPECT_EQ(Form3->Frame, 0);
  Form3->close();
  Form3->close();
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Form3->Timer1.Interval(), 0);
}

TEST_F(InformationWindows, LanguageChoosesNoticeLinkNoticeAndDonationText) {
  SetLanguage("French");
  EXPECT_TRUE(Form3->Label3->isVisibleTo(Form3));
  EXPECT_FALSE(Form3->Label2->isVisibleTo(Form3));
  {
    TCopyright notice(Form1->LanguageName == "French");
    EXPECT_TRUE(notice.Memo1->isVisibleTo(&notice));
    EXPECT_FALSE(notice.Memo2->isVisibleTo(&notice));
    EXPECT_TRUE(notice.Memo1->toPlainText().contains("Licence MIT"));
  }
  Form8->show();
  EXPECT_TRUE(Form8->Memo2->toPlainText().startsWith("Atelvion est gratuit"));
  EXPECT_TRUE(Form8->Image2->isVisible());
  EXPECT_FALSE(Form8->Image1->isVisible());
  Form8->hide();

  // Polish has its own text; German reads the English one. Each show starts afresh.
  SetLanguage("Polish");
  EXPECT_TRUE(Form3->Label2->isVisibleTo(Form3));
  Form8->show();
  EXPECT_TRUE(Form8->Memo2->toPlainText().startsWith(QString::fromUtf8("Atelvion jest bezpłatny")));
  EXPECT_TRUE(Form8->Image1->isVisible());
  Form8->hide();
  SetLanguage("German");
  Form8->show();
  EXPECT_EQ(Form8->Memo2->toPlainText(), TForm8::DonationText("English"));
  EXPECT_FALSE(Form8->Memo2->toPlainText().contains(QString::fromUtf8("bezpłatny")));
  Form8->hide();
  // Korean shows its own text, whole.
  SetLanguage("Hangul");
  Form8->show();
  EXPECT_EQ(Form8->Memo2->toPlainText(), TForm8::DonationText("Hangul"));
  EXPECT_TRUE(Form8->Memo2->toPlainText().contains(QString::fromUtf8("감사합니다")));
  EXPECT_NE(TForm8::DonationText("Hangul"), TForm8::DonationText("English"));
  Form8->hide();

  TCopyright english(false);
  EXPECT_TRUE(english.Memo2->isVisibleTo(&english));
  // The licence itself, its paragraphs as single lines.
  EXPECT_TRUE(english.Memo2->toPlainText().startsWith("MIT License\n\nCopyright (c)"));
  EXPECT_TRUE(english.Memo2->toPlainText().contains("Permission is hereby granted, free of charge, to any person obtaining a copy of"));
}

TEST_F(InformationWindows, LinksOpenTheProjectsAddresses) {
  UrlCatcher catcher;
  Form3->show();
  EXPECT_EQ(Form3->Label1->text(), "atelvion.example.org");
  Form3->Label1Click();
  EXPECT_FALSE(Form3->isVisible());
  Form8->show();
  Form8->Image1Click();
  EXPECT_FALSE(Form8->isVisible());
  Form12->Label25Click();
  EXPECT_EQ(catcher.opened, (QStringList{"https://atelvion.example.org/", "https://atelvion.example.org/donate",
                                         "mailto:contact@atelvion.example.org"}));
  EXPECT_EQ(Form12->Labels[25]->text(), "contact@atelvion.example.org");

  // The notice link: the about window hides while the notice is shown, and closes after it.
  Form3->show();
  bool aboutHidden = false;
  QTimer::singleShot(0, [&] {
    aboutHidden = !Form3->isVisible();
    if (QWidget* notice = QApplication::activeModalWidget()) notice->close();
  });
  Form3->Label3Click();
  EXPECT_TRUE(aboutHidden);
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(catcher.opened.size(), 3);
}

TEST_F(InformationWindows, ALinkNothingOpensSaysSoAndKeepsTheWindow) {
  UrlCatcher catcher(false);
  const std::string said = EnglishText().Text(kTextLinkFailed) + "\n\n";
  ASSERT_GT(said.size(), 10u);
  Form3->show();
  Form3->Label1Click();
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_FALSE(Form3->AnimationStopped);
  Form8->show();
  Form8->Image1Click();
  EXPECT_TRUE(Form8->isVisible());
  Form12->show();
  Form12->Label25Click();
  EXPECT_TRUE(Form12->isVisible());
  EXPECT_EQ(dialogs.Messages, (std::deque<std::string>{said + "https://atelvion.example.org/",
                                                       said + "https://atelvion.example.org/donate",
                                                       said + "contact@atelvion.example.org"}));
  EXPECT_EQ(catcher.opened.size(), 3);
}

// The desktop's opener runs apart from the program: it is no child of it, so quitting the
// program neither ends it nor the browser it started. Its verdict still counts: one that fails
// at once found no program, one still running has taken the address.
TEST_F(InformationWindows, TheDesktopsOpenerRunsApartFromTheProgram) {
  QTemporaryDir bin;
  const QString report = bin.filePath("report");
  const QByteArray path = qgetenv("PATH");
  struct Case {
    const char* ending;
    bool taken, stays;
  } cases[] = {{"exit 0", true, false}, {"exit 3", false, false}, {"exec sleep 30", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    QFile::remove(report);
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write("#!/bin/sh\necho \"$$ $PPID $1\" > \"$0.part\"\nmv \"$0.part\" \"" + report.toUtf8() + "\"\n" +
                 c.ending + "\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    EXPECT_EQ(OpenWithDesktop("https://atelvion.example.org/"), c.taken);
    qputenv("PATH", path);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(report); }));
    QFile said(report);
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const QStringList words = QString::fromUtf8(said.readAll()).trimmed().split(' ');
    ASSERT_EQ(words.size(), 3);
    EXPECT_NE(words[1].toLongLong(), qint64(getpid()));
    EXPECT_EQ(words[2], "https://atelvion.example.org/");
    if (c.stays) kill(pid_t(words[0].toLongLong()), SIGTERM);
  }
}

TEST_F(InformationWindows, WithoutAWebSiteNothingIsALink) {
  SetWebSite("");
  ASSERT_TRUE(CreateWindows({}));
  UrlCatcher catcher;
  EXPECT_FALSE(Form3->Label1->isVisibleTo(Form3));
  EXPECT_EQ(Form12->Labels[25]->text(), "");
  Form8->show();
  Form8->Image1Click();
  EXPECT_TRUE(Form8->isVisible());
  EXPECT_EQ(Form8->Image1->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(InformationWindows, CreditsListTheTranslationsAlphabetically) {
  SetLanguage("English");
  // Afrikaans first, Spanish in its place between Slovenian and Swedish, Turkish last.
  EXPECT_EQ(Form12->Labels[11]->y(), 14);
  EXPECT_EQ(Form12->Labels[22]->y(), 14 + 19 * 20);
  EXPECT_EQ(Form12->Labels[9]->y(), 14 + 20 * 20);
  EXPECT_EQ(Form12->Labels[16]->y(), 454);
  EXPECT_EQ(Form12->Labels[9]->text(), "Spanish translation: the Atelvion team");
  EXPECT_LT(Form12->Labels[16]->geometry().bottom(), Form12->Labels[24]->y());
  // Every line names its language, a colon and the credit, in the alphabet's order from the top.
  std::map<int, QString> byPlace;
  for (int n = 1; n <= 23; ++n) byPlace[Form12->Labels[std::size_t(n)]->y()] = Form12->Labels[std::size_t(n)]->text();
  ASSERT_EQ(byPlace.size(), 23u);
  QStringList languages;
  for (const auto& [y, line] : byPlace) {
    EXPECT_TRUE(line.endsWith(" translation: the Atelvion team")) << line.toStdString();
    languages << line.section(' ', 0, 0);
  }
  QStringList sorted = languages;
  sorted.sort();
  EXPECT_EQ(languages, sorted);
}

TEST_F(InformationWindows, TheirCommandsAndToolbarIconsOpenThem) {
  ShowMainWindow();
  for (auto [action, window] : {std::pair{Form1->Apropos1, static_cast<QWidget*>(Form3)},
                                std::pair{Form1->Thx1, static_cast<QWidget*>(Form12)},
                                std::pair{Form1->Coffee1, static_cast<QWidget*>(Form8)}}) {
    SCOPED_TRACE(action->objectName().toStdString());
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(window->isVisible());
    window->hide();
  }
  const int panelLeft = Form1->Panel1->x();
  for (auto [icon, window] : {std::pair{12, static_cast<QWidget*>(Form3)}, std::pair{14, static_cast<QWidget*>(Form8)}}) {
    Form1->highlightMouseDown(panelLeft + 5 + 38 * (icon - 1) + 10, Qt::LeftButton);
    Form1->highlightMouseUp(panelLeft + 5 + 38 * (icon - 1) + 10, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible()) << "icon " << icon;
    window->hide();
  }
  // Not during a render.
  h.Busy = true;
  Form1->Apropos1->trigger();
  EXPECT_FALSE(Form3->isVisible());
  h.Busy = false;
  Form1->hide();
}


// A message or a question comes above every window of the program and takes the keyboard,
// whichever window asks: with the donation or the text window shown (both stay on top) and the
// main window in front, the box belongs to the window that stays on top, which the window
// manager keeps the box above; answered, it gives the keyboard back to the main window.
TEST_F(InformationWindows, BoxesComeAboveTheWindowsThatStayOnTop) {
  ShowMainWindow();
  struct Case {
    const char* what;
    QAction* opens;
    QWidget* window;
    std::function<void()> ask;
  } cases[] = {
      {"online help question over the donation window", Form1->Coffee1, Form8,
       [] { Form1->Onlinehelp1->trigger(); }},
      {"main window's message over the text window", Form1->AjouterTexte1, Form9,
       [] { Dialogs().Message("a message", Form1); }},
      {"question of no named window over the donation window", Form1->Coffee1, Form8,
       [] { Dialogs().Ask("a question", DialogService::Buttons::OkCancel); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.opens->trigger();
    ASSERT_TRUE(c.window->isVisible());
    Form1->raise();
    Form1->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), Form1);

    QWindow* over = nullptr;
    bool active = false, onTop = false, answered = false;
    QTimer answer;
    answer.setInterval(20);
    // The box is answered once it has the keyboard, or when it has not taken it within the
    // time a user would wait: a busy machine delivers the activation late, not never.
    QDeadlineTimer patience;
    bool seen = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      if (!seen) patience.setRemainingTime(5000);
      seen = true;
      over = box->windowHandle()->transientParent();
      active = QApplication::activeWindow() == box;
      onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      if (!active && !patience.hasExpired()) return;
      answered = true;
      box->reject();
    });
    answer.start();
    UrlCatcher urls;
    SetDialogs(nullptr);
    c.ask();
    SetDialogs(&dialogs);
    answer.stop();
    ASSERT_TRUE(answered);
    EXPECT_EQ(over, c.window->windowHandle());
    EXPECT_TRUE(active);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(urls.opened.isEmpty());
    // Answered, the keyboard goes back to the window that asked, not to the one the box was
    // tied to.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }, 5000));
    c.window->hide();
  }
  Form1->hide();
}
