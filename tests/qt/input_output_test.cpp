// Pictures in and out of the main window: every entry path, downloads from a local server,
// save names and formats, the saved files' bytes, clipboard and wallpaper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/test_server.h"
#include "qt/window_fixture.h"
#include "app/download.h"
#include "app/wallpaper.h"
#include "engine/jpeg_density.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"

namespace {
// A 1 x 1 GIF whose only pixel is red.
const std::vector<std::uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                        0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                        0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// 5 x 3, blue-green-red (30, 60, 90) everywhere.
TBitmap Plain(int w = 5, int h = 3) {
  TBitmap b(w, h);
  // Every colour check against RGB(90, 60, 30) below depends on this fill, so changing it changes
  // those expectations too.
  b.Fill(RGB(90, 60, 30));
  return b;
}

// 4 x 2 PNG: pixel (0, 0) fully transparent over the stored colour red 10, green 20, blue 30.
std::vector<std::uint8_t> TransparentPng() {
  // A 32-bit bitmap, so each pixel takes four bytes and the fourth one is alpha; that byte is what
  // the PNG keeps as transparency.
  TBitmap b(4, 2, PixelFormat::pf32bit);
  b.Fill(RGB(200, 100, 50));
  std::uint8_t* p = b.ScanLine(0);
  // Pixel bytes are stored blue, green, red, alpha, so this writes blue 30, green 20, red 10 with
  // alpha 0. Only pixel (0, 0) is set by hand.
  p[0] = 30, p[1] = 20, p[2] = 10, p[3] = 0;
  return EncodePng(b, 3);
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // Reads the whole file as bytes. A missing file leaves the stream failed and the iterator range
  // empty, so the result is an empty vector, which the in-progress save check relies on.
  return {std::istreambuf_iterator<char>(f), {}};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream is opened, written and closed within this one statement, so the file is
  // complete before the next line reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// QByteArray's pointer-and-size constructor copies the bytes, so the result does not depend on the
// vector staying alive.
QByteArray Bytes(const std::vector<std::uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size())); }

// Hands the source pane's drop handler what the platform's drag and drop delivers for a drag
// of `file`: its entry, a move or the drop itself. True when the handler takes it.
bool DragOntoSourcePane(QEvent::Type type, const std::string& file) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  // The handler is looked up by its object name. If it is not there, the drag counts as refused.
  QObject* handler = Form1->findChild<QObject*>("DropEvents");
  if (!handler) return false;
  const QPoint at(5, 5);
  std::unique_ptr<QDropEvent> e;
  // Enter and move use the QDragEnterEvent and QDragMoveEvent subclasses with an integer point.
  // The drop itself takes a QPointF position.
  if (type == QEvent::DragEnter)
    e = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  else if (type == QEvent::DragMove)
    e = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  else
    e = std::make_unique<QDropEvent>(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The filter is called directly with the scroll box as the watched object, so no real drag
  // session is needed. Its return value is ignored: the event's own accepted state carries the
  // answer.
  handler->eventFilter(Form1->ScrollBox1, e.get());
  // An event that is accepted but carries IgnoreAction still counts as a refusal.
  return e->isAccepted() && e->dropAction() != Qt::IgnoreAction;
}

// Each test gets its own temporary folder for files. The main window is shown before the test and
// hidden again before the base fixture's teardown.
struct InputOutput : WindowTest {
  QTemporaryDir dir;
  // Joins a file name to the temporary folder, so every file written here is removed along with
  // it.
  std::string Path(const char* name) const { return (std::filesystem::path(dir.path().toStdString()) / name).string(); }
  void SetUp() override {
    WindowTest::SetUp();
    h.SourceDpi = 300;
    ShowMainWindow();
  }
  void TearDown() override {
    Form1->hide();
    WindowTest::TearDown();
  }
};
}  // namespace

// Six ways to bring a picture in: open command, command line, drop, paste and two downloads. Each
// must fill both panes, set the status line, clear the result caption and add history steps.
// Afterwards none of them may act while busy.
TEST_F(InputOutput, EveryEntryPathFillsBothPanesAndRecordsItsSteps) {
  // The local server serves the two download pages. It lives for the whole test because the
  // download cases wait for its answers.
  TestServer server;
  // The upper-case .JPEG extension is kept as given in the status line of the open case.
  WriteAll(Path("Photo.JPEG"), EncodeJpeg(Plain(8, 6)));
  WriteAll(Path("t.png"), TransparentPng());
  WriteAll(Path("p.bmp"), EncodeBmp(Plain(3, 7)));
  // Both pages answer with status 200 and the picture's bytes.
  server.Pages["/pic.gif"] = {200, Bytes(kGif)};
  server.Pages["/t.png"] = {200, Bytes(TransparentPng())};
  TForm1& f = *Form1;
  const std::string dirName = dir.path().toStdString();

  struct Case {
    const char* name;
    std::function<void()> enter;
    int width, height;
    std::string status;
    int steps;
    TColor topLeft;  // the source's pixel (0, 0)
  };
  const Case cases[] = {
      {"open command", [&] { dialogs.Files.push_back(QString::fromStdString(Path("Photo.JPEG"))); f.Openpicture1Click(); },
       8, 6, "Photo.JPEG - 8x6 - 300 dpi", 2, RGB(90, 60, 30)},
      {"command line", [&] { f.LoadImageatStartup(QString::fromStdString(Path("t.png"))); },
       4, 2, "t.png - 4x2 - 300 dpi", 2, clWhite},  // flattened onto white
      {"drop", [&] {
         // The three events run in the order a real drag delivers them, and each one must be
         // accepted.
         for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove, QEvent::Drop})
           EXPECT_TRUE(DragOntoSourcePane(type, Path("p.bmp"))) << type;
       },
       3, 7, "Atelvion image - 3x7 - 300 dpi", 3, RGB(90, 60, 30)},
      {"paste", [&] {
         QImage image(6, 4, QImage::Format_ARGB32);
         image.fill(qRgba(0, 0, 0, 0));  // transparent: white once pasted
         QGuiApplication::clipboard()->setImage(image);
         f.Colleruneimagedepuislepressepapier1Click();
       },
       6, 4, "Atelvion image - 6x4 - 300 dpi", 2, clWhite},
      {"download GIF", [&] {
         // A download arrives later. The history count growing is the sign that the picture has
         // been taken in, so the case waits for it.
         const int before = f.History.HistoryCount();
         f.LoadImageatStartup(server.Url("/pic.gif"));
         ASSERT_TRUE(WaitFor([&] { return f.History.HistoryCount() > before; }));
       },
       1, 1, "Atelvion image - 1x1 - 300 dpi", 2, RGB(255, 0, 0)},
      {"download PNG", [&] {
         const int before = f.History.HistoryCount();
         f.LoadImageatStartup(server.Url("/t.png"));
         ASSERT_TRUE(WaitFor([&] { return f.History.HistoryCount() > before; }));
       },
       4, 2, "Atelvion image - 4x2 - 300 dpi", 2, RGB(10, 20, 30)},  // not flattened
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caption is set before each entry, so every path is shown to clear it.
    f.ResultCaption = "Painting 3";
    const int before = f.History.HistoryCount();
    c.enter();
    // The first message, if any, is streamed so that a failing case shows what the window said.
    EXPECT_TRUE(dialogs.Messages.empty()) << (dialogs.Messages.empty() ? "" : dialogs.Messages.front());
    // Cleared so that a message from one case cannot count against the next.
    dialogs.Messages.clear();
    EXPECT_EQ(f.Image1->Picture().Width(), c.width);
    EXPECT_EQ(f.Image1->Picture().Height(), c.height);
    EXPECT_EQ(f.Image2->Picture().Width(), c.width);
    EXPECT_EQ(f.SourceWidth, c.width);
    // The result height and the source width both follow the new picture, not just the panes.
    EXPECT_EQ(Host().ResultHeight, c.height);
    EXPECT_EQ(f.Label1->text().toStdString(), c.status);
    EXPECT_EQ(f.History.HistoryCount() - before, c.steps);
    EXPECT_EQ(f.ResultCaption, "");
    const TColor p = f.Image1->Picture().Pixel(0, 0);
    // A tolerance of 3 per channel allows for the lossy JPEG round trip of the photo case. The
    // other cases match exactly.
    EXPECT_NEAR(GetRValue(p), GetRValue(c.topLeft), 3);
    EXPECT_NEAR(GetGValue(p), GetGValue(c.topLeft), 3);
    EXPECT_NEAR(GetBValue(p), GetBValue(c.topLeft), 3);
  }
  // After all six entries, the source path is still the opened photo's, while the file name is the
  // generic one that the last, downloaded picture gave.
  EXPECT_EQ(f.OpenFolder, dirName);
  EXPECT_EQ(f.SourcePath, Path("Photo.JPEG"));
  EXPECT_EQ(f.SourceFileName, "Atelvion image");

  // While a render runs, drops, paste and the open command do nothing; the drop is refused, so
  // that the program it comes from knows.
  const int steps = f.History.HistoryCount();
  // With the host marked busy, every entry below must be refused without adding a step.
  AppHost::Instance().Busy = true;
  for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove, QEvent::Drop})
    EXPECT_FALSE(DragOntoSourcePane(type, Path("p.bmp"))) << type;
  // The drop's file list is also handed over directly, apart from the event filter.
  f.FilesDropped({QString::fromStdString(Path("p.bmp"))});
  f.Colleruneimagedepuislepressepapier1Click();
  dialogs.Files.push_back(QString::fromStdString(Path("p.bmp")));
  f.Openpicture1Click();
  AppHost::Instance().Busy = false;
  EXPECT_EQ(f.History.HistoryCount(), steps);
  // Width 4 is the last picture taken in above, the downloaded PNG, so nothing loaded while busy.
  EXPECT_EQ(f.Image1->Picture().Width(), 4);
  // Clears the file name that the ignored open command left queued, so it cannot answer a later
  // dialog.
  dialogs.Files.clear();
}

// Each new photo shows its own resolution, not the one of the photo before it: a JPEG its JFIF
// density, a picture that gives none (pasted, PNG) 300 dpi.
TEST_F(InputOutput, EveryNewPhotoShowsItsOwnResolution) {
  TForm1& f = *Form1;
  WriteAll(Path("a.jpg"), EncodeJpeg(Plain(8, 6)));
  // Writes 350 dots per inch into the JPEG's JFIF header.
  ASSERT_TRUE(WriteJpegDensity(Path("a.jpg"), 350));
  WriteAll(Path("t.png"), TransparentPng());
  const struct {
    const char* name;
    std::function<void()> enter;
    std::string status;
  } cases[] = {
      {"paste",
       [&] {
         QGuiApplication::clipboard()->setImage(QImage(6, 4, QImage::Format_RGB32));
         f.Colleruneimagedepuislepressepapier1Click();
       },
       "Atelvion image - 6x4 - 300 dpi"},
      {"drop of a JPEG",
       [&] {
         for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove, QEvent::Drop})
           EXPECT_TRUE(DragOntoSourcePane(type, Path("a.jpg"))) << type;
       },
       "Atelvion image - 8x6 - 350 dpi"},
      {"command line PNG", [&] { f.LoadImageatStartup(QString::fromStdString(Path("t.png"))); },
       "t.png - 4x2 - 300 dpi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An odd value is set before each entry to show the status does not carry it over. A picture
    // without a density shows 300, a JPEG its own.
    h.SourceDpi = 1547;
    c.enter();
    EXPECT_EQ(f.Label1->text().toStdString(), c.status);
  }
}

TEST_F(InputOutput, OpeningAJpegReadsItsDensityAndACancelledDialogChangesNothing) {
  TForm1& f = *Form1;
  std::vector<std::uint8_t> jpeg = EncodeJpeg(Plain());
  // The encoder's output starts with a JFIF segment: the identifier sits at byte 6, the density
  // unit is byte 13, and the horizontal density is bytes 14 and 15, high byte first.
  ASSERT_EQ(std::memcmp(jpeg.data() + 6, "JFIF\0", 5), 0);
  // Unit 1 with 0x00F0: 0 × 256 + 240 gives 240.
  jpeg[13] = 1, jpeg[14] = 0x00, jpeg[15] = 0xF0;  // 240 dots per inch
  WriteAll(Path("a.jpg"), jpeg);
  dialogs.Files.push_back(QString::fromStdString(Path("a.jpg")));
  f.Openpicture1Click();
  EXPECT_EQ(Host().SourceDpi, 240);
  // Opening a picture shows Form4.
  EXPECT_TRUE(Form4->isVisible());

  Form4->hide();
  const int steps = f.History.HistoryCount();
  f.Label4->setText("Painting 3   ");
  // With no file queued, the dialog answers as cancelled.
  f.Openpicture1Click();  // cancelled
  EXPECT_EQ(f.SourceFileName, "a.jpg");
  EXPECT_EQ(f.OpenFolder, dir.path().toStdString());
  EXPECT_EQ(Host().SourceDpi, 240);
  EXPECT_EQ(f.History.HistoryCount(), steps);
  EXPECT_EQ(f.Label4->text().toStdString(), "Painting 3   ");
  EXPECT_TRUE(Form4->isVisible());
  // No override cursor may be left behind when the dialog was cancelled.
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(InputOutput, DamagedAndTruncatedPicturesAreRefusedAndTheWindowKeepsItsPictures) {
  TForm1& f = *Form1;
  const std::vector<std::uint8_t> good[] = {EncodeJpeg(Plain(40, 30)), EncodePng(Plain(40, 30)), EncodeBmp(Plain(40, 30))};
  const char* ext[] = {".jpg", ".png", ".bmp"};
  const TBitmap before = f.Image1->Picture();
  const std::string status = f.Label1->text().toStdString();
  const int steps = f.History.HistoryCount();
  for (int k = 0; k < 3; ++k) {
    // The first half of a valid file.
    std::vector<std::uint8_t> truncated(good[k].begin(), good[k].begin() + std::ptrdiff_t(good[k].size() / 2));
    std::vector<std::uint8_t> damaged = good[k];
    // The first two bytes are kept, so each file still starts like its format, while the header
    // after them is overwritten with 0xEE up to byte 39.
    std::fill(damaged.begin() + 2, damaged.begin() + 40, 0xEE);
    // Each format is tried cut in half, with its header overwritten, and empty.
    for (auto [kind, bytes] : {std::pair{"truncated", truncated}, std::pair{"damaged", damaged}, std::pair{"empty", std::vector<std::uint8_t>{}}}) {
      const std::string name = Path((std::string(kind) + ext[k]).c_str());
      SCOPED_TRACE(name);
      WriteAll(name, bytes);
      // The drop and the command line share the loader; the open command decodes the same way.
      EXPECT_FALSE(f.LoadImageFile(name));
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      // The message must name the file that failed.
      EXPECT_NE(dialogs.Messages.front().find(name), std::string::npos) << dialogs.Messages.front();
      dialogs.Messages.clear();
    }
  }
  // A folder, a missing file and a name the program does not read.
  for (std::string name : {dir.path().toStdString() + "/x.png", Path("missing.jpg"), Path("notes.txt")}) {
    // A folder named like a PNG.
    if (name.ends_with("x.png")) std::filesystem::create_directory(name);
    // Three bytes under a .txt name.
    if (name.ends_with(".txt")) WriteAll(name, {1, 2, 3});
    EXPECT_FALSE(f.LoadImageFile(name));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_NE(dialogs.Messages.front().find(name), std::string::npos);
    dialogs.Messages.clear();
  }
  // The open command with the damaged PNG written in the loop above. It must give one message and
  // leave the picture, status line and history as they were.
  dialogs.Files.push_back(QString::fromStdString(Path("damaged.png")));
  f.Openpicture1Click();
  EXPECT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_TRUE(f.Image1->Picture() == before);
  EXPECT_EQ(f.Label1->text().toStdString(), status);
  EXPECT_EQ(f.History.HistoryCount(), steps);
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(InputOutput, DownloadsAreToldByTheirFirstBytes) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    DownloadKind kind;
  } cases[] = {
      {{'B', 'M', 0, 0, 0}, DownloadKind::Bmp},       {{'G', 'I', 'F', '8', '9'}, DownloadKind::Gif},
      {{0x89, 'P', 'N', 'G', 13}, DownloadKind::Png}, {{0xFF, 0xD8, 0xFF, 0xE0}, DownloadKind::Jpeg},
      {{'B', 'G', 'I', 'F'}, DownloadKind::Unknown},  {{'x', 'P', 'N', 'G'}, DownloadKind::Png},
      {{0xFF}, DownloadKind::Unknown},                {{}, DownloadKind::Unknown},
      {{'<', 'h', 't', 'm', 'l'}, DownloadKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(SniffDownloadedPicture(c.bytes), c.kind);
  // Content of no known kind, and a "BM" that is no BMP: the BMP reader's own error.
  try {
    DecodeDownloadedPicture(std::vector<std::uint8_t>{'<', 'h', 't', 'm', 'l'});
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unrecognized file format!");
  }
  EXPECT_THROW(DecodeDownloadedPicture(std::vector<std::uint8_t>{'B', 'M', 1, 2, 3}), EImageError);
  // The valid GIF cut short at 30 bytes.
  std::vector<std::uint8_t> gif = kGif;
  gif.resize(30);
  EXPECT_THROW(DecodeDownloadedPicture(gif), EImageError);
}

TEST_F(InputOutput, DownloadFailuresAreShownAndLatePicturesDropped) {
  TestServer server;
  // Starts like a JPEG but is not one.
  server.Pages["/bad.jpg"] = {200, QByteArray("\xFF\xD8garbage", 9)};
  // 5000 bytes, well over the 1000-byte limit given to this page below.
  server.Pages["/big.bmp"] = {200, QByteArray(5000, 'B')};
  TForm1& f = *Form1;
  const int steps = f.History.HistoryCount();
  // No page is set for /missing.png, so that download fails. /bad.jpg arrives but cannot be
  // decoded. Both must say so with the address in the message, and neither may add history.
  for (const char* page : {"/missing.png", "/bad.jpg"}) {
    SCOPED_TRACE(page);
    f.LoadImageatStartup(server.Url(page));
    ASSERT_TRUE(WaitFor([&] { return !dialogs.Messages.empty(); }));
    EXPECT_NE(dialogs.Messages.front().find(server.Url(page).toStdString()), std::string::npos);
    dialogs.Messages.clear();
  }
  EXPECT_EQ(f.History.HistoryCount(), steps);

  // A slow server and an oversized answer end within their limits.
  for (auto [page, limit] : {std::pair{"/slow", std::int64_t(1000000)}, std::pair{"/big.bmp", std::int64_t(1000)}}) {
    QString error;
    bool done = false;
    // The callback sets both the error and the flag; the comma operator runs the two assignments
    // in order.
    TDownload d(server.Url(page), [&](const QByteArray&, const QString& e) { error = e, done = true; }, nullptr, 300, limit);
    ASSERT_TRUE(WaitFor([&] { return done; }, 3000));
    EXPECT_FALSE(error.isEmpty());
  }

  // The user opened another picture before the download arrived: it is dropped.
  server.Pages["/late.bmp"] = {200, Bytes(EncodeBmp(Plain(9, 9)))};
  WriteAll(Path("b.bmp"), EncodeBmp(Plain(2, 2)));
  // The download starts and a local file is loaded at once, before the reply comes. When the
  // download ends it must not replace the 2 × 2 picture.
  f.LoadImageatStartup(server.Url("/late.bmp"));
  f.LoadImageFile(Path("b.bmp"));
  // PendingDownload going back to null marks the download as finished.
  ASSERT_TRUE(WaitFor([&] { return f.PendingDownload == nullptr; }));
  EXPECT_EQ(f.Image1->Picture().Width(), 2);
  // And while a render runs.
  AppHost::Instance().Busy = true;
  f.LoadImageatStartup(server.Url("/late.bmp"));
  ASSERT_TRUE(WaitFor([&] { return f.PendingDownload == nullptr; }));
  AppHost::Instance().Busy = false;
  EXPECT_EQ(f.Image1->Picture().Width(), 2);
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(InputOutput, CommandLineArgumentsOtherThanPictures) {
  TForm1& f = *Form1;
  const int steps = f.History.HistoryCount();
  // An option and an address on port 1 must load nothing and say nothing.
  f.LoadImageatStartup("-silent");
  f.LoadImageatStartup("https://127.0.0.1:1/x.gif");  // not an address the program fetches
  EXPECT_TRUE(dialogs.Messages.empty());
  // A missing .atv file gives the plain "File not found" message.
  f.LoadImageatStartup(QString::fromStdString(Path("none.atv")));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(), "File not found");
  // An existing .ATV file with this content is refused with a message that names it, and no
  // history step is added.
  WriteAll(Path("p.ATV"), {'[', '0', ']'});
  f.LoadImageatStartup(QString::fromStdString(Path("p.ATV")));
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_NE(dialogs.Messages.back().find("p.ATV"), std::string::npos);
  EXPECT_EQ(f.History.HistoryCount(), steps);
}

TEST_F(InputOutput, FileDialogsStartInThePhotosFolder) {
  TForm1& f = *Form1;
  // Both folders are emptied, so the dialogs start from the loaded photo's folder.
  f.OpenFolder = f.SaveFolder = "";
  WriteAll(Path("beach.png"), TransparentPng());
  f.LoadImageatStartup(QString::fromStdString(Path("beach.png")));
  ASSERT_TRUE(dialogs.Messages.empty());
  const QString folder = dir.path();
  f.Openpicture1Click();  // cancelled
  Form4->hide();
  // The save dialog's start is a path inside that folder; the name part is not checked here.
  f.Savepicture1Click();
  Form4->Image13Click();  // the painting's strokes as SVG
  ASSERT_EQ(dialogs.Starts.size(), 3u);
  EXPECT_EQ(dialogs.Starts[0], folder);
  EXPECT_TRUE(dialogs.Starts[1].startsWith(folder + "/")) << dialogs.Starts[1].toStdString();
  // beach.png gives beach_Atelvion.svg in the same folder.
  EXPECT_EQ(dialogs.Starts[2], folder + "/beach_Atelvion.svg");
  // A folder saved into is where the next save starts.
  f.SaveFolder = Path("elsewhere");
  Form4->Image13Click();
  EXPECT_EQ(dialogs.Starts[3], QString::fromStdString(Path("elsewhere")) + "/beach_Atelvion.svg");
}

// The SVG export proposes the save command's name for the picture shown, with its own
// extension: a picture pasted or dropped after a photo was opened never gets the photo's SVG
// file proposed, which the SVG save would replace without asking. The folder stays the photo's.
TEST_F(InputOutput, SvgSaveProposesTheNameOfThePictureShown) {
  TForm1& f = *Form1;
  f.OpenFolder = f.SaveFolder = "";
  // Short names, so the proposed names are the plain ones listed below.
  f.LongFileNames = false;
  WriteAll(Path("boats.png"), TransparentPng());
  WriteAll(Path("harbour.bmp"), EncodeBmp(Plain(3, 7)));
  const struct Case {
    const char* name;
    std::function<void()> enter;
    const char* svg;
  } cases[] = {
      {"opened", [] {}, "boats_Atelvion.svg"},
      {"pasted",
       [&] {
         QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
         f.Colleruneimagedepuislepressepapier1Click();
       },
       "Atelvion image.svg"},
      {"dropped", [&] { EXPECT_TRUE(DragOntoSourcePane(QEvent::Drop, Path("harbour.bmp"))); }, "Atelvion image.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same opened photo before its own entry.
    ASSERT_TRUE(f.LoadImageFile(Path("boats.png")));
    c.enter();
    Form4->hide();
    dialogs.Starts.clear();
    f.Savepicture1Click();
    // Two dialogs are recorded in order: the save command's, then the SVG export's.
    Form4->Image13Click();
    ASSERT_EQ(dialogs.Starts.size(), 2u);
    const std::string svg = dialogs.Starts[1].toStdString();
    EXPECT_EQ(svg, Path(c.svg));
    // chopped(4) removes ".jpg", so "Atelvion image.jpg" becomes "Atelvion image.svg".
    EXPECT_EQ(svg, dialogs.Starts[0].chopped(4).toStdString() + ".svg");  // the save command's name
  }
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(InputOutput, ProposedNamesAndTheFormatsWritten) {
  const std::array<int, 5> p{20, 100, 80, 160, 25};
  struct Name {
    std::string source;
    bool longNames;
    std::string expected;
  } names[] = {
      {"photo.jpg", false, "photo_Atelvion.jpg"},
      {"photo.jpeg", false, "photo._Atelvion.jpg"},
      {"my.holiday.photo.PNG", false, "my.holiday.photo_Atelvion.jpg"},
      {"Atelvion image", false, "Atelvion image.jpg"},
      {"", false, "Atelvion image.jpg"},
      {"photo.jpg", true, "Atelvion_photo_Pencil sketch 1_20_100_80_160_25.jpg"},
      {"Atelvion image", true, "Atelvion image.jpg_Pencil sketch 1_20_100_80_16.jpg"},
  };
  for (const Name& n : names)
    EXPECT_EQ(TForm1::ProposedSaveName(n.source, n.longNames, "Pencil sketch 1", p), n.expected) << n.source;
  // A real name loses its extension and the progress goes after "Atelvion". The generic name takes
  // the progress at its end instead.
  EXPECT_EQ(TForm1::ProposedInProgressName("photo.png", 42), "Atelvion 42 photo.jpg");
  EXPECT_EQ(TForm1::ProposedInProgressName("Atelvion image", 7), "Atelvion image 7.jpg");

  // A typed extension the program writes chooses the format and is kept, whatever file type the
  // dialog shows (0: none told); any other name takes the dialog's type and its extension.
  struct Format {
    std::string chosen;
    int dialogType, filter;
    std::string written;
  } formats[] = {
      {"x.jpg", 0, 1, "x.jpg"},   {"x.JPG", 0, 1, "x.JPG"},     {"x.jpeg", 0, 1, "x.jpeg"},
      {"x", 0, 1, "x.jpg"},       {"x.png", 0, 2, "x.png"},     {"a.b.PNG", 0, 2, "a.b.PNG"},
      {"x.bmp", 0, 3, "x.bmp"},   {"x.tar.gz", 0, 1, "x.tar.gz.jpg"},
      {"x.png", 1, 2, "x.png"},   {"x.jpg", 2, 1, "x.jpg"},     {"x.JPEG", 3, 1, "x.JPEG"},
      {"x.bmp", 1, 3, "x.bmp"},   {"x", 2, 2, "x.png"},         {"x.gif", 3, 3, "x.gif.bmp"},
  };
  // Filters 1, 2 and 3 are JPEG, PNG and BMP. With no type told, an unknown extension falls back
  // to JPEG, so x.tar.gz becomes x.tar.gz.jpg. Under type 3, x.gif takes BMP and becomes
  // x.gif.bmp.
  for (const Format& f : formats) {
    EXPECT_EQ(TForm1::SaveFilterIndex(f.chosen, f.dialogType), f.filter) << f.chosen << " " << f.dialogType;
    EXPECT_EQ(TForm1::SaveFileName(f.filter, f.chosen), f.written) << f.chosen << " " << f.dialogType;
  }
}

TEST_F(InputOutput, SavedFilesCarryTheDensityAndAnOpaqueAlpha) {
  TForm1& f = *Form1;
  f.Image2->SetPicture(Plain(6, 5));
  // 600 is 0x0258, expected in both density fields after unit 1.
  Host().SourceDpi = 600;
  // A bare name with no type chosen is saved as JPEG with .jpg added.
  dialogs.Files.push_back(QString::fromStdString(Path("out")));
  f.Savepicture1Click();
  const std::vector<std::uint8_t> jpeg = ReadAll(Path("out.jpg"));
  ASSERT_GT(jpeg.size(), 20u);
  ASSERT_EQ(std::memcmp(jpeg.data() + 6, "JFIF\0", 5), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(jpeg.begin() + 13, jpeg.begin() + 18), (std::vector<std::uint8_t>{1, 0x02, 0x58, 0x02, 0x58}));
  EXPECT_EQ(f.LastSavedFile, Path("out.jpg"));
  // The folder saved into becomes the save folder.
  EXPECT_EQ(f.SaveFolder, dir.path().toStdString());

  dialogs.Files.push_back(QString::fromStdString(Path("out.png")));
  f.Savepicture1Click();
  const TBitmap png = DecodePng(ReadAll(Path("out.png")), PixelFormat::pf32bit);
  EXPECT_EQ(png.Width(), 6);
  // The bottom-right pixel is x 5 at 4 bytes a pixel, so its alpha is byte 4 × 5 + 3 = 23. A value
  // of 255 means the saved PNG is opaque.
  EXPECT_EQ(png.ScanLine(4)[4 * 5 + 3], 255);
  EXPECT_EQ(png.Pixel(5, 4), RGB(90, 60, 30));

  dialogs.Files.push_back(QString::fromStdString(Path("out.bmp")));
  f.Savepicture1Click();
  // The BMP reads back equal to the picture that was drawn.
  EXPECT_TRUE(DecodeBmp(ReadAll(Path("out.bmp")), PixelFormat::pf24bit) == Plain(6, 5));

  // The chosen file type decides the format and the extension of a bare name.
  dialogs.FilterIndexes.push_back(2);
  dialogs.Files.push_back(QString::fromStdString(Path("chosen")));
  f.Savepicture1Click();
  EXPECT_EQ(f.LastSavedFile, Path("chosen.png"));
  EXPECT_EQ(DetectImageType(ReadAll(Path("chosen.png"))), ImageFileType::Png);
  // "typed.png" under the JPEG type: a PNG under the name typed.
  dialogs.FilterIndexes.push_back(1);
  dialogs.Files.push_back(QString::fromStdString(Path("typed.png")));
  f.Savepicture1Click();
  EXPECT_EQ(f.LastSavedFile, Path("typed.png"));
  EXPECT_EQ(DetectImageType(ReadAll(Path("typed.png"))), ImageFileType::Png);
  EXPECT_FALSE(std::filesystem::exists(Path("typed.png.jpg")));
}

TEST_F(InputOutput, OverwriteCancelAndFailedSavesLoseNothing) {
  TForm1& f = *Form1;
  f.Image2->SetPicture(Plain(6, 5));
  WriteAll(Path("keep.png"), {1, 2, 3});
  // Made-up earlier values, so any change made by a failed save would show.
  f.SaveFolder = "/somewhere";
  f.LastSavedFile = "/somewhere/before.jpg";
  // The window is shown first, so each case can check that it is back afterwards.
  Form4->show();

  // Declined overwrite: the old file stays, nothing counts as saved.
  dialogs.Files.push_back(QString::fromStdString(Path("keep.png")));
  // The overwrite question is answered no.
  dialogs.Answers.push_back(false);
  f.Savepicture1Click();
  ASSERT_EQ(dialogs.Questions.size(), 1u);
  EXPECT_EQ(dialogs.Questions.front(), "A file with this name already exists. Do you wish to overwrite it?");
  EXPECT_EQ(ReadAll(Path("keep.png")), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(f.LastSavedFile, "/somewhere/before.jpg");

  // Cancelled dialog: folder and last file as they were, parameters window back and opaque.
  f.SaveFolder = "/somewhere";
  // No file is queued this time, so the dialog is cancelled.
  f.Savepicture1Click();
  EXPECT_EQ(f.SaveFolder, "/somewhere");
  EXPECT_EQ(f.LastSavedFile, "/somewhere/before.jpg");
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_EQ(Form4->windowOpacity(), 1.0);

  // A write that fails (the name is taken by a folder that cannot be replaced): told to the
  // user, what was there intact, the window back.
  std::filesystem::create_directories(Path("old.jpg/inside"));
  dialogs.Files.push_back(QString::fromStdString(Path("old.jpg")));
  // Overwrite is agreed, so the failure comes from the write itself.
  dialogs.Answers.push_back(true);
  f.Savepicture1Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages.front().find("could not be saved"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(Path("old.jpg/inside")));
  EXPECT_EQ(f.LastSavedFile, "/somewhere/before.jpg");
  EXPECT_TRUE(Form4->isVisible());
  Form4->hide();

  // Saving while drawing leaves the last saved file alone and names the file by the progress.
  f.ProgressBar1->setValue(42);
  f.SourceFileName = "photo.png";
  dialogs.Files.push_back(QString::fromStdString(Path("Atelvion 42 photo.jpg")));
  f.Saveinprogress1Click();
  EXPECT_FALSE(ReadAll(Path("Atelvion 42 photo.jpg")).empty());
  EXPECT_EQ(f.LastSavedFile, "/somewhere/before.jpg");

  // Busy: the save command does nothing.
  AppHost::Instance().Busy = true;
  dialogs.Files.push_back(QString::fromStdString(Path("busy.jpg")));
  f.Savepicture1Click();
  AppHost::Instance().Busy = false;
  EXPECT_FALSE(std::filesystem::exists(Path("busy.jpg")));
  // Drops the name that the busy save left queued.
  dialogs.Files.clear();
}

TEST_F(InputOutput, ClipboardCopyAndPasteOfTheSameSizeKeepsTheDrawing) {
  TForm1& f = *Form1;
  TBitmap drawing = Plain(6, 4);
  // A marked pixel to look for after the paste.
  drawing.SetPixel(0, 0, RGB(1, 2, 3));
  f.Image2->SetPicture(drawing);
  f.Copierledessindanslepressepapier1Click();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(6, 4));
  // QRgb keeps alpha in the top byte, which is masked off here; 0x010203 is red 1, green 2, blue
  // 3.
  EXPECT_EQ(copied.pixel(0, 0) & 0xFFFFFF, 0x010203u);

  // A picture of exactly the result's size replaces only the source.
  QImage same(6, 4, QImage::Format_RGB32);
  same.fill(qRgb(200, 0, 0));
  QGuiApplication::clipboard()->setImage(same);
  // The caption must survive a paste that replaces only the source.
  f.Label4->setText("Painting 3   ");
  f.Colleruneimagedepuislepressepapier1Click();
  EXPECT_EQ(f.Image1->Picture().Pixel(1, 1), RGB(200, 0, 0));
  // The result keeps the marked pixel, so the drawing was not replaced.
  EXPECT_EQ(f.Image2->Picture().Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(f.Label4->text().toStdString(), "Painting 3   ");
}

TEST_F(InputOutput, WallpaperWrittenToDocumentsAndAppliedByTheDesktop) {
  struct Desktop {
    const char *current, *session;
    DesktopKind kind;
  } desktops[] = {
      {"ubuntu:GNOME", "", DesktopKind::Gnome}, {"X-Cinnamon", "", DesktopKind::Cinnamon},
      {"MATE", "", DesktopKind::Mate},          {"KDE", "", DesktopKind::Kde},
      {"XFCE", "", DesktopKind::Xfce},          {"", "xfce", DesktopKind::Xfce},
      {"Hyprland", "", DesktopKind::Unknown},   {"", "", DesktopKind::Unknown},
  };
  // "ubuntu:GNOME" counts as GNOME. With the current desktop empty the session name decides, and a
  // desktop the program does not know stays Unknown.
  for (const Desktop& d : desktops) EXPECT_EQ(DetectDesktop(d.current, d.session), d.kind) << d.current;
  // Of the three properties listed, only the two under workspace0 get a command, the image path
  // and then a style of 3. "/other" gets none.
  const auto xfce = WallpaperCommands(DesktopKind::Xfce, "/h/a b.bmp",
                                      {"/backdrop/screen0/monitor0/workspace0/last-image",
                                       "/backdrop/screen0/monitor0/workspace0/image-style", "/other"},
                                      "");
  ASSERT_EQ(xfce.size(), 2u);
  EXPECT_EQ(xfce[0].arguments.last(), "/h/a b.bmp");
  EXPECT_EQ(xfce[1].arguments.last(), "3");

  // Kept so that the environment can be put back at the end.
  const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME"), desktop = qgetenv("XDG_CURRENT_DESKTOP");
  // HOME points into the temporary folder, so the picture is written under its Documents folder.
  qputenv("HOME", dir.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
  qputenv("XDG_CURRENT_DESKTOP", "GNOME");
  std::vector<QStringList> ran;
  // The runner is replaced so no desktop program runs. Each call is recorded with its program
  // first and answered with a zero result.
  WallpaperRunner = [&](const QString& program, const QStringList& args) {
    ran.push_back(QStringList{program} + args);
    return ProgramResult{0, {}};
  };
  Form1->Image2->SetPicture(Plain(6, 5));
  Form1->EnregistrerenfonddcranWindows1Click();
  const std::string bmp = dir.path().toStdString() + "/Documents/Atelvion.bmp";
  EXPECT_TRUE(DecodeBmp(ReadAll(bmp), PixelFormat::pf24bit) == Plain(6, 5));
  // GNOME takes three commands: the picture options set to stretched, then one ending with the
  // picture as a file URL.
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0], (QStringList{"gsettings", "set", "org.gnome.desktop.background", "picture-options", "stretched"}));
  EXPECT_EQ(ran[1].last(), QUrl::fromLocalFile(QString::fromStdString(bmp)).toString());
  EXPECT_TRUE(dialogs.Messages.empty());

  // No desktop that the program knows: the user is told where the picture is.
  qputenv("XDG_CURRENT_DESKTOP", "Hyprland");
  Form1->EnregistrerenfonddcranWindows1Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages.front().find(bmp), std::string::npos);

  // The real runner is put back so later tests start desktop programs again.
  WallpaperRunner = RunProgram;
  qputenv("HOME", home);
  // qgetenv returns a null QByteArray for a variable that was not set, so that variable is unset
  // again rather than set to an empty value.
  for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_CURRENT_DESKTOP", desktop}}) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
}
