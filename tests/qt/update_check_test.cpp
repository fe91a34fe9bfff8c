// The update check: what counts as a version, what the user is told for every answer a server
// may give, and when the start-up check asks at all. Every request goes to a local server.
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "app/update_check.h"
#include "app/web_site.h"
#include "common/test_server.h"
#include "engine/text_list.h"
#include "platform/graphics/random.h"
#include "qt/window_fixture.h"

namespace {
TEST(RemoteVersion, TakesOnlyDottedDigitsOnTheFirstLine) {
  struct Case {
    std::string answer;
    const char* version;  // nullptr: no version
  } cases[] = {
      {"1.0", "1.0"},          {"1.0\r\n", "1.0"},      {" 1.1 \n", "1.1"},   {"0.9", "0.9"},
      {"3.8\nsomething", "3.8"}, {"12", "12"},         {"", nullptr},        {"<!DOCTYPE html><html>", nullptr},
      {"1.0 beta", nullptr},   {"1..0", nullptr},       {".1", nullptr},      {"1.", nullptr},
      {std::string(40, '7'), nullptr},                  {std::string("1.\x00\xff", 4), nullptr},
      {"\n1.0", nullptr},
  };
  for (const Case& c : cases) {
    auto v = ParseRemoteVersion(c.answer);
    if (c.version) {
      ASSERT_TRUE(v.has_value()) << c.answer;
      EXPECT_EQ(*v, c.version) << c.answer;
    } else {
      EXPECT_FALSE(v.has_value()) << c.answer;
    }
  }
}

// Opened addresses are captured instead of reaching a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QString> Opened;
 public slots:
  void Open(const QUrl& url) { Opened.push_back(url.toString()); }
};

struct UpdateCheck : WindowTest {
  TestServer server;
  UrlCatcher urls;
  void SetUp() override {
    WindowTest::SetUp();
    SetWebSite(server.Url().toStdString());
    QDesktopServices::setUrlHandler("http", &urls, "Open");
    QDesktopServices::setUrlHandler("https", &urls, "Open");
    Form1->UpdateCheck->Drop();
    Form1->UpdateCheck->TimeoutMs = 10000;
  }
  void TearDown() override {
    Form1->UpdateCheck->Drop();
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    SetWebSite("https://atelvion.example.org");
    Form1->hide();
    WindowTest::TearDown();
  }
  void Serve(int status, const QByteArray& body) { server.Pages["/currentversion.txt"] = {status, body}; }
  // Runs one check to its answer and lets the idle show it.
  void Check(TUpdateCheck::Mode mode) {
    Form1->UpdateCheck->Start(mode);
    ASSERT_TRUE(WaitFor([&] { return !Form1->UpdateCheck->Running(); }, 15000));
    Form1->show();
    Form1->AppIdle();
  }
  static std::string Text(int id) { return EnglishText().Text(id); }
};

TEST_F(UpdateCheck, SameVersionIsToldOnlyByTheManualCheck) {
  Serve(200, "1.0\r\n");
  Check(TUpdateCheck::Mode::Manual);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], Text(181));
  Check(TUpdateCheck::Mode::Silent);
  EXPECT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_TRUE(urls.Opened.empty());
  // The request names the program and nothing else.
  EXPECT_TRUE(server.LastRequest.startsWith("GET /currentversion.txt "));
  EXPECT_TRUE(server.LastRequest.contains("User-Agent: "));
}

TEST_F(UpdateCheck, ANewVersionOffersTheDownloadPage) {
  Serve(200, "1.1\n");
  for (bool ok : {true, false}) {
    dialogs.Answers.push_back(ok);
    Check(TUpdateCheck::Mode::Silent);
    ASSERT_FALSE(dialogs.Questions.empty());
    EXPECT_EQ(dialogs.Questions.back(), Text(182) + " 1.1 ?");
  }
  ASSERT_EQ(urls.Opened.size(), 1u);  // OK opens the page, Cancel nothing
  EXPECT_EQ(urls.Opened[0], server.Url("/download"));
  // Arabic takes the version in as one piece.
  const TextList arabic = TextList::Builtin("lang/Arabic.txt");
  SetCurrentLanguage(arabic, true);
  Check(TUpdateCheck::Mode::Silent);
  SetCurrentLanguage(EnglishText());
  EXPECT_EQ(dialogs.Questions.back(), arabic.Text(182) + " \xE2\x81\xA8" "1.1\xE2\x81\xA9 ?");
}

TEST_F(UpdateCheck, FailuresAreToldByTheManualCheckOnlyAndOpenNothing) {
  Form1->UpdateCheck->TimeoutMs = 700;
  struct Case {
    const char* what;
    std::function<void()> serve;
  } cases[] = {
      {"404", [&] { Serve(404, "gone"); }},
      {"500", [&] { Serve(500, "broken"); }},
      {"2 KiB body", [&] { Serve(200, QByteArray(2048, '1')); }},
      {"HTML page", [&] { Serve(200, "<!DOCTYPE html><html><body>1.1</body></html>"); }},
      {"no answer", [&] { Serve(-1, ""); }},
  };
  for (const Case& c : cases) {
    SetWebSite(server.Url().toStdString());
    c.serve();
    dialogs.Messages.clear();
    Check(TUpdateCheck::Mode::Silent);
    EXPECT_TRUE(dialogs.Messages.empty()) << c.what;
    Check(TUpdateCheck::Mode::Manual);
    ASSERT_EQ(dialogs.Messages.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.Messages[0].rfind("Could not check for updates: ", 0), 0u) << c.what << ": " << dialogs.Messages[0];
    EXPECT_EQ(dialogs.Messages[0].back(), '.');
  }
  // A closed port.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 port = closed.serverPort();
  closed.close();
  SetWebSite(QString("http://127.0.0.1:%1").arg(port).toStdString());
  dialogs.Messages.clear();
  Check(TUpdateCheck::Mode::Manual);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].rfind("Could not check for updates: ", 0), 0u);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_TRUE(urls.Opened.empty());
  // In the user's language; the reason of our own making too.
  SetCurrentLanguage(TextList::Builtin("lang/German.txt"));
  SetWebSite(server.Url().toStdString());
  Serve(200, "<html>");
  dialogs.Messages.clear();
  Check(TUpdateCheck::Mode::Manual);
  SetCurrentLanguage(EnglishText());
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0],
            "Die Suche nach Aktualisierungen ist fehlgeschlagen: die Antwort enthält keine Versionsnummer.");
}

TEST_F(UpdateCheck, AnAnswerDuringARenderWaitsForTheIdle) {
  Serve(200, "1.0");
  Form1->show();
  h.Busy = true;
  Form1->UpdateCheck->Start(TUpdateCheck::Mode::Manual);
  // The render pumps events: the answer arrives but nothing is shown inside the pump.
  ASSERT_TRUE(WaitFor([&] { return !Form1->UpdateCheck->Running(); }, 15000));
  EXPECT_TRUE(Form1->UpdateCheck->AnswerPending());
  EXPECT_TRUE(dialogs.Messages.empty());
  h.Busy = false;
  Form1->AppIdle();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], Text(181));
}

TEST_F(UpdateCheck, AManualRequestTakesOverTheSilentCheck) {
  Serve(200, "1.0");
  Form1->UpdateCheck->Start(TUpdateCheck::Mode::Silent);
  Form1->CheckforupdateClick();  // Ctrl+U during the silent check
  Form1->CheckforupdateClick();  // and again: still one check
  ASSERT_TRUE(WaitFor([&] { return !Form1->UpdateCheck->Running(); }, 15000));
  Form1->show();
  Form1->AppIdle();
  EXPECT_EQ(server.Requests, 1);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], Text(181));
}

TEST_F(UpdateCheck, WithoutASiteNothingGoesOnLine) {
  SetWebSite("");
  Form1->UpdateCheck->Start(TUpdateCheck::Mode::Manual);
  EXPECT_FALSE(Form1->UpdateCheck->Running());
  SetWebSite("file:///etc/passwd");
  EXPECT_TRUE(WebSite().empty());
  SetWebSite("ftp://example.org");
  EXPECT_TRUE(WebSite().empty());
}

// The start-up check draws from the generator only when on line, and asks on one draw in four.
TEST_F(UpdateCheck, StartUpDrawsOnlyWhenOnLine) {
  Serve(200, "1.0");
  QTemporaryDir dir;
  static std::vector<int> draws;
  // The clock seeds the generator; the online test, which runs right after, sets the seed the
  // draw starts from.
  auto start = [&](bool online, std::uint32_t seed) {
    draws.clear();
    const int before = server.Requests;
    IsOnline = [online, seed] {
      RandSeed = seed;
      return online;
    };
    Form1->FirstIdle = true;
    Form1->SettingsFile = std::filesystem::path(dir.path().toStdString()) / "Atelvion.ini";
    RandomLogger = [](int range) { draws.push_back(range); };
    Form1->AppIdle();
    RandomLogger = nullptr;
    WaitFor([&] { return !Form1->UpdateCheck->Running(); }, 15000);
    IsOnline = [] { return false; };
    return server.Requests - before;
  };
  EXPECT_EQ(start(false, 0), 0);
  EXPECT_TRUE(draws.empty());
  // Seeds whose next Random(4) is 0, and is not.
  std::uint32_t zero = 0, other = 0;
  for (std::uint32_t s = 1; !zero || !other; ++s) {
    const int r = int((std::uint64_t(4) * std::uint32_t(s * 134775813u + 1u)) >> 32);
    if (r == 0 && !zero) zero = s;
    if (r != 0 && !other) other = s;
  }
  EXPECT_EQ(start(true, zero), 1);
  EXPECT_EQ(draws, std::vector<int>{4});
  EXPECT_EQ(start(true, other), 0);
  EXPECT_EQ(draws, std::vector<int>{4});
  Form1->hide();
}
}  // namespace

#include "update_check_test.moc"
