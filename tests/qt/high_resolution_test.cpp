// After painting 4: the HD and SVG buttons, the high-resolution window (the scale's limit, OK,
// Esc during the replay, nothing to replay, refused memory) and the SVG file (byte for byte,
// as XML, drawn by a real SVG renderer, cancel and a folder that cannot be written).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest/QTest>

#include "common/scratch.h"
#include "common/test_pictures.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/stroke_records.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "tools/batch_window.h"
#include "tools/resize_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"
#include "qt/window_fixture.h"

namespace {

// Large patches of a few colours: a picture that strokes can follow.
TBitmap Patches(int w, int h) {
  TBitmap b(w, h);
  const TColor colours[4] = {RGB(200, 40, 30), RGB(30, 160, 60), RGB(240, 220, 80), RGB(20, 30, 120)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = colours[((x * 3 / w) + 2 * (y * 2 / h)) % 4];
      Put(b, x, y, GetRValue(c), GetGValue(c), GetBValue(c));
    }
  return b;
}

struct HighResolution : WindowTest {
  QTemporaryDir dir;
  void SetUp() override {
    WindowTest::SetUp();
    ClearStrokeRecords();
    Form4->ShowStrokeButtons(false);
    Form4->CustomBrushesLoaded = false;
    Form1->TrackBar3->setValue(100);
    Form1->SourceFileName = "lake.png";
    LoadPanes(Patches(140, 100), Patches(140, 100));
    Form1->SaveToHistory(kHistorySource);
    Form1->SaveToHistory(kHistoryResult);
    Form4->ListBox1->ItemIndex = 14;  // painting 4
    Form4->ListBox1Click();
  }
  void TearDown() override {
    SetAvailableMemoryForTests(std::nullopt);
    Form17->hide();
    Form4->hide();
    Form4->setWindowOpacity(1.0);
    Form1->hide();
    ClearStrokeRecords();
    WindowTest::TearDown();
  }
  int Steps() const { return Form1->History.HistoryCount(); }
  // Painting 4 drawn as "Draw !" draws it.
  void Paint() {
    h.SetEffectIndex(7);
    h.AbortRender = false;  // choosing the effect asked the preview to stop
    Form1->Timer1Timer();
    ASSERT_FALSE(Strokes().StrokeList.empty());
  }
  bool ButtonsShown() const { return !Form4->Image12->isHidden() && !Form4->Image13->isHidden(); }
  // Another effect drawn as "Draw !" draws it.
  void Draw(int effect) {
    h.SetEffectIndex(effect);
    h.AbortRender = false;
    Form1->Timer1Timer();
  }
  // A render whose method has nothing to show: the earlier result stays.
  void DrawNothing() {
    Form1->EffectMethodHook = [](int) { return MethodEnd::NothingDrawn; };
    Draw(10);
    Form1->EffectMethodHook = nullptr;
  }
};

TEST_F(HighResolution, ScaleIsHeldToTwentyThousandPixelsASide) {
  const struct {
    int width, height, asked, scale;
    const char* w;
    const char* h;
  } cases[] = {
      {4000, 3000, 1000, 500, "20000", "15000"},
      {3000, 2000, 1000, 666, "19980", "13320"},
      {1000, 5000, 1000, 400, "4000", "20000"},   // a tall picture by its height
      {140, 100, 1000, 1000, "1400", "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Form1->Image1->SetPicture(TBitmap(c.width, c.height));
    Form17->show();
    Form17->TrackBar1->setValue(c.asked);
    EXPECT_EQ(Form17->TrackBar1->value(), c.scale);
    EXPECT_EQ(Form17->Label1->text(), QString::number(c.scale) + "%");
    EXPECT_EQ(Form17->Label2->text(), c.w);
    EXPECT_EQ(Form17->Label3->text(), c.h);
    Form17->hide();
  }
  // Right and Left step by one, held at both ends; the keyboard stays on OK.
  Form1->Image1->SetPicture(TBitmap(4000, 3000));
  Form17->show();
  Form17->Button1->setFocus();
  Form17->TrackBar1->setValue(1000);
  QTest::keyClick(Form17->Button1, Qt::Key_Right);
  EXPECT_EQ(Form17->TrackBar1->value(), 500);
  QTest::keyClick(Form17->Button1, Qt::Key_Left);
  EXPECT_EQ(Form17->TrackBar1->value(), 499);
  EXPECT_EQ(Form17->Label1->text(), "499%");
  Form17->TrackBar1->setValue(100);
  QTest::keyClick(Form17->Button1, Qt::Key_Left);
  EXPECT_EQ(Form17->TrackBar1->value(), 100);
  EXPECT_EQ(QApplication::focusWidget() == Form17->Button2, false);
}

TEST_F(HighResolution, OkReplaysAtTheScaleRecordsOneStepAndCloses) {
  Paint();
  EXPECT_TRUE(ButtonsShown());
  Form17->show();
  EXPECT_LT(Form4->windowOpacity(), 0.02);  // the parameters window nearly invisible meanwhile
  Form17->TrackBar1->setValue(150);
  const int before = Steps();
  Form17->Button1Click();
  EXPECT_EQ(Form1->Image2->Picture().Width(), 210);
  EXPECT_EQ(Form1->Image2->Picture().Height(), 150);
  EXPECT_EQ(h.ResultWidth, 210);
  EXPECT_EQ(h.ResultHeight, 150);
  EXPECT_EQ(Form1->Label1->text(), "lake.png_HD - 210x150");
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_FALSE(Form17->isVisible());
  EXPECT_EQ(Form17->windowTitle(), "100 %");
  EXPECT_DOUBLE_EQ(Form4->windowOpacity(), 1.0);
  EXPECT_FALSE(h.Busy);
  EXPECT_TRUE(Form1->ProgressBar1->isHidden());
}

// Enter and the keypad's Enter accept the window, as OK does, wherever the keyboard is but on
// Cancel, which Enter then presses, as Space does.
TEST_F(HighResolution, EnterAccepts) {
  Paint();
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool onCancel;
    int width;  // of the result afterwards
  } cases[] = {{"Enter", Qt::Key_Return, Qt::NoModifier, false, 280},
               {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 280},
               {"Enter on Cancel", Qt::Key_Return, Qt::NoModifier, true, 140}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadPanes(Patches(140, 100), Patches(140, 100));
    Form17->show();
    Form17->TrackBar1->setValue(200);
    QWidget* focus = c.onCancel ? Form17->Button2 : Form17->Button1;
    focus->setFocus();
    const int before = Steps();
    QTest::keyClick(focus, c.key, c.modifiers);
    EXPECT_FALSE(Form17->isVisible());
    EXPECT_EQ(Form1->Image2->Picture().Width(), c.width);
    EXPECT_EQ(Steps(), before + (c.onCancel ? 0 : 1));
    h.AbortRender = false;
  }
}

TEST_F(HighResolution, EscOrClosingDuringTheReplayKeepsAndRecordsThePictureSoFar) {
  Paint();
  ASSERT_GE(Strokes().StrokeList.size(), 10u);
  // Delivered by the first pump of the replay: the stop comes within the first tenth, so the
  // result is the half-size canvas.
  const std::function<void()> stops[] = {
      [] { QCoreApplication::postEvent(Form17->Button1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier)); },
      [] { QTimer::singleShot(0, Form17, [] { Form17->close(); }); },  // the close button, Alt+F4
  };
  for (const auto& stop : stops) {
    Form17->show();
    Form17->TrackBar1->setValue(300);
    stop();
    const int before = Steps();
    Form17->Button1Click();
    EXPECT_EQ(Form1->Image2->Picture().Width(), 420 / 2);
    EXPECT_EQ(Form1->Image2->Picture().Height(), 300 / 2);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(Form1->Label1->text(), "lake.png_HD - 210x150");
    EXPECT_FALSE(Form17->isVisible());
    EXPECT_EQ(Form17->windowTitle(), "100 %");
    EXPECT_FALSE(h.Busy);
    h.AbortRender = false;
  }
}

TEST_F(HighResolution, NothingToReplayAndRefusedMemoryChangeNothing) {
  const TBitmap result = Form1->Image2->Picture();
  const QString status = Form1->Label1->text();
  const int before = Steps();
  Form17->show();
  Form17->Button1Click();
  EXPECT_TRUE(Form1->Image2->Picture() == result);
  EXPECT_EQ(Steps(), before);
  EXPECT_FALSE(Form17->isVisible());

  // 4000 x 3000 at 500 % needs over a gigabyte for its canvases.
  Form1->Image1->SetPicture(TBitmap(4000, 3000));
  Strokes().StrokeList = {TAngledRect{100, 100, 10, 5, 30, int(RGB(255, 0, 0)), 0, 0, 0, 0, 7, 0}};
  SetAvailableMemoryForTests(std::size_t(200) << 20);
  Form17->show();
  Form17->TrackBar1->setValue(500);
  Form17->Button1Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0], kNotEnoughMemoryMessage);
  EXPECT_TRUE(Form1->Image2->Picture() == result);
  EXPECT_EQ(h.ResultWidth, 140);
  EXPECT_EQ(Form1->Label1->text(), status);
  EXPECT_EQ(Steps(), before);
  EXPECT_TRUE(Form17->isVisible());
  EXPECT_TRUE(Form17->Button1->isEnabled());
  EXPECT_TRUE(Form17->TrackBar1->isEnabled());
  EXPECT_FALSE(h.Busy);
  EXPECT_TRUE(Form1->ProgressBar1->isHidden());
}

// The buttons are offered only while the drawing shown is the one painting 4's strokes made:
// every other change of the drawing, and a slider that makes the strokes stale, hides them.
TEST_F(HighResolution, ButtonsComeWithPainting4AndGoWithStaleStrokes) {
  const std::string photo = ScratchPath("stroke-buttons.png").string();
  WriteImageFile(photo, Patches(90, 60));
  const struct {
    const char* change;
    std::function<void()> act;
    bool hides;
  } cases[] = {
      {"P0", [] { Form4->Sliders[0]->setValue(Form4->Sliders[0]->value() + 1); }, true},
      {"P3 (the opacity)", [] { Form4->Sliders[3]->setValue(Form4->Sliders[3]->value() + 1); }, false},
      {"P4", [] { Form4->Sliders[4]->setValue(Form4->Sliders[4]->value() + 1); }, true},
      {"open, cancelled", [] { Form1->Openpicture1Click(); }, true},
      {"swap", [] { Form1->Swap1Click(); }, true},
      {"another effect's drawing", [this] { Draw(10); }, true},
      {"a render that drew nothing", [this] { DrawNothing(); }, false},
      {"a crop of the drawing", [this] { Crop(Form1->Image2, {10, 10}, {60, 50}); }, true},
      {"a rotation", [] { Form1->Rotateright1Click(); }, true},
      {"a resize", [] { Form1->resizesource(70, 50); }, true},
      {"invert", [] { Form1->Invert1Execute(); }, true},
      {"undo", [] { Form1->Annuler1Click(); }, true},
      {"redo", [] { Form1->Rtablir1Click(); }, true},
      {"a batch's photo", [&] { Form2->OpenImage(photo); }, true},
      {"a script's stored picture",
       [] {
         Form14->Storeimage(Patches(50, 40));
         Form14->Retrieveimage("right");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    h.ShowStrokeButtons();
    ASSERT_TRUE(ButtonsShown());
    c.act();
    EXPECT_EQ(ButtonsShown(), !c.hides);
    Form4->hide();
  }
  // Painting 4's own frame keeps them: they come with its drawing, framed.
  LoadPanes(Patches(140, 100), Patches(140, 100));
  Form4->CheckBox1->setChecked(true);
  Paint();
  Form4->CheckBox1->setChecked(false);
  EXPECT_GT(Form1->Image2->Picture().Width(), 140);
  EXPECT_TRUE(ButtonsShown());
}

// The status line names the high-resolution picture while it is the drawing shown, and the photo
// again once it no longer is.
TEST_F(HighResolution, TheStatusLineNamesTheReplayOnlyWhileItIsShown) {
  const QString photo = "lake.png - 140x100 - " + QString::number(h.SourceDpi) + " dpi";
  const QString replay = "lake.png_HD - 210x150";
  const struct {
    const char* change;
    std::function<void()> act;
    bool replayShown;
  } cases[] = {
      {"another effect's drawing", [this] { Draw(10); }, false},
      {"painting 4 over it at the photo's size (right-click)",
       [&] {
         h.NewPainting = false;
         Paint();
       },
       false},
      {"frame, texture and text only", [this] { Draw(14); }, false},
      {"undo", [] { Form1->Annuler1Click(); }, false},
      {"a render that drew nothing", [this] { DrawNothing(); }, true},
      {"a crop of the replay", [this] { Crop(Form1->Image2, {10, 10}, {60, 50}); }, true},
      {"a crop of the photo, then of the replay",
       [this] {
         Crop(Form1->Image1, {5, 5}, {100, 80});
         Crop(Form1->Image2, {10, 10}, {60, 50});
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Paint();
    Form17->show();
    Form17->TrackBar1->setValue(150);
    Form17->Button1Click();
    ASSERT_EQ(Form1->Label1->text(), replay);
    c.act();
    // The replay's line tells the size of the replay as it is now (a crop of it included).
    const TBitmap& shown = Form1->Image2->Picture();
    EXPECT_EQ(Form1->Label1->text(), c.replayShown ? "lake.png_HD - " + QString::number(shown.Width()) + "x" +
                                                         QString::number(shown.Height())
                                                   : photo);
    Form4->hide();
  }
}

// Whether the drawing is the replay goes with each step: undo and redo back to the replay, to
// text written on it or to a crop of it name the replay at the size of that step's drawing;
// back to the painting before it, or to a drawing made after it, they name the photo.
TEST_F(HighResolution, UndoAndRedoKnowWhetherTheDrawingIsTheReplay) {
  Paint();
  Form17->show();
  Form17->TrackBar1->setValue(150);
  Form17->Button1Click();
  Form9->Edit1->setText("HD");
  Form9->show();
  Form9->Button1Click();
  Crop(Form1->Image2, {10, 10}, {60, 50});
  Draw(10);
  auto line = [](bool replay) {
    const TBitmap& shown = Form1->Image2->Picture();
    return replay ? "lake.png_HD - " + std::to_string(shown.Width()) + "x" + std::to_string(shown.Height())
                  : "lake.png - 140x100 - " + std::to_string(Host().SourceDpi) + " dpi";
  };
  auto shown = [] { return Form1->Label1->text().toStdString(); };
  ASSERT_EQ(shown(), line(false));
  const struct {
    QAction* step;
    int width;  // of the drawing it brings back
    bool replay;
  } steps[] = {
      {Form1->Annuler1, 51, true},    // the crop
      {Form1->Annuler1, 210, true},   // the text
      {Form1->Annuler1, 210, true},   // the replay
      {Form1->Annuler1, 140, false},  // painting 4
      {Form1->Rtablir1, 210, true},  {Form1->Rtablir1, 210, true},
      {Form1->Rtablir1, 51, true},   {Form1->Rtablir1, 140, false},  // pixelation
  };
  for (const auto& s : steps) {
    s.step->trigger();
    SCOPED_TRACE(Steps());
    ASSERT_EQ(Form1->Image2->Picture().Width(), s.width);
    EXPECT_EQ(shown(), line(s.replay));
    EXPECT_EQ(Form1->ResultIsReplay, s.replay);
  }
  Form9->close();
}

// After HD, each step that changes a picture: the status line is the replay's exactly while the
// replay is the drawing shown, right after the step, after Ctrl+Z and after Ctrl+Alt+Z. A step
// that replaces or resamples the drawing ends the replay; one that changes the photo alone
// leaves the replay shown. Undo back to the painting tells the photo as it was then, its
// resolution included, and redo to the replay names the replay again.
TEST_F(HighResolution, EveryStepAfterTheReplayAndItsUndoAndRedoNameWhatIsShown) {
  const std::string hd = "lake.png_HD - 280x200";
  const std::string pasted = "Atelvion image - 100x60 - 300 dpi";
  const std::string swapped = "lake.png - 280x200 - 350 dpi";
  const std::string resized = "lake.png - 140x100 - 350 dpi";
  const struct {
    const char* step;
    std::function<void()> act;
    std::string after, undone, redone;
  } cases[] = {
      {"the resize window at 50 %",
       [] {
         Form10->show();
         Form10->FormActivate();
         Form10->Edit3->setText("");
         QTest::keyClicks(Form10->Edit3, "50");
         QTest::keyClick(Form10->Edit3, Qt::Key_Return);
       },
       "lake.png - 70x50", hd, "lake.png - 70x50 - 350 dpi"},
      {"a paste of a picture of another size",
       [] {
         QImage picture(100, 60, QImage::Format_RGB32);
         picture.fill(QColor(20, 90, 160));
         QGuiApplication::clipboard()->setImage(picture);
         Form1->Colleruneimagedepuislepressepapier1Click();
       },
       pasted, hd, pasted},
      {"F12", [] { Form1->Swap1Click(); }, swapped, hd, swapped},
      {"the script's resize of the drawing", [] { Form14->resizerightimage(140, 100); }, resized, hd, resized},
      {"a crop of the photo", [this] { Crop(Form1->Image1, {0, 0}, {69, 49}); }, hd, hd, hd},
      {"the script's resize of the photo", [] { Form14->resizeleftimage(70, 50); }, hd, hd, hd},
      {"the script's restore of the photo", [] { Form14->RestoreSourceBitmap(Patches(140, 100)); }, hd, hd, hd},
  };
  Form1->OpenDialogFileName.clear();
  auto line = [] { return Form1->Label1->text().toStdString(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    LoadPanes(Patches(140, 100), Patches(140, 100));
    Form1->SourceFileName = "lake.png";
    h.SourceDpi = 350;
    Form1->SaveToHistory(kHistorySource);
    Paint();
    const int painting = Steps();
    Form17->show();
    Form17->TrackBar1->setValue(200);
    Form17->Button1Click();
    ASSERT_EQ(line(), hd);
    const int replay = Steps();
    c.act();
    EXPECT_EQ(line(), c.after);
    Form1->Annuler1->trigger();
    EXPECT_EQ(line(), c.undone);
    Form1->Rtablir1->trigger();
    EXPECT_EQ(line(), c.redone);
    while (Steps() > painting && Form1->Annuler1->isEnabled()) Form1->Annuler1->trigger();
    EXPECT_EQ(line(), "lake.png - 140x100 - 350 dpi");
    while (Steps() < replay && Form1->Rtablir1->isEnabled()) Form1->Rtablir1->trigger();
    EXPECT_EQ(line(), hd);
    Form4->hide();
  }
}

// Every retouch stroke hides the buttons, in the second retouch session as in the first, and
// whichever effect the stroke draws: a replay or an SVG file of painting 4's strokes would leave
// the stroke out. The next drawing of painting 4 offers them again.
TEST_F(HighResolution, EveryRetouchStrokeHidesTheButtons) {
  TBitmap tip(200, 200);
  tip.Fill(clBlack);
  Form13->Image4->SetPicture(tip);
  Form13->TrackBar1->setValue(20);
  auto pick = [](int effect) {
    Form4->ListBox1->ItemIndex = EffectItem(effect);
    Form4->ListBox1Click();
  };
  // "Manual brush", one dab in the middle, the brush window closed.
  auto stroke = [this] { ManualBrushDab(QPoint(70, 50)); };
  Form1->TrackBar3->setValue(100);
  Paint();
  ASSERT_TRUE(ButtonsShown());
  stroke();
  EXPECT_FALSE(ButtonsShown());
  Paint();
  EXPECT_TRUE(ButtonsShown());
  pick(10);  // pixelation
  stroke();
  pick(7);
  EXPECT_FALSE(ButtonsShown());
  Paint();
  EXPECT_TRUE(ButtonsShown());
}

struct SvgExport : HighResolution {
  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  static QByteArray Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SvgExport, WritesTheStrokesAtTheSourceSizeForAnSvgRenderer) {
  h.Params[3] = 0;
  Form4->Sliders[3]->setValue(0);  // opaque
  SvgRotatedRect(30, 25, 40, 20, 0, RGB(255, 0, 0));
  SvgRotatedRect(100, 60, 30, 16, 90, RGB(0, 0, 255));
  const std::vector<std::string> lines = Strokes().SvgLines;
  // At 50 % the file still has the source's own size: the points are in its pixels.
  Form1->TrackBar3->setValue(50);
  dialogs.Files.push_back(QString::fromStdString(Path("drawing")));
  Form4->Image13Click();
  const QByteArray svg = Read(Path("drawing.svg"));
  EXPECT_EQ(svg.toStdString(),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"100\" width=\"140\">\r\n"
            "<polygon points=\"10,15,50,15,50,35,10,35\" style=\"fill:rgb(255,0,0)\" fill-opacity=\"1\" />\r\n"
            "<polygon points=\"108,45,108,75,92,75,92,45\" style=\"fill:rgb(0,0,255)\" fill-opacity=\"1\" />\r\n"
            "</svg>\r\n");
  EXPECT_EQ(Strokes().SvgLines, lines);  // the stored lines never change

  QXmlStreamReader xml(svg);
  int polygons = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"polygon") ++polygons;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(polygons, 2);

  const QString renderer = QStandardPaths::findExecutable("rsvg-convert");
  ASSERT_FALSE(renderer.isEmpty()) << "rsvg-convert (Debian's librsvg2-bin) is not installed";
  const QString png = dir.filePath("drawing.png");
  ASSERT_EQ(QProcess::execute(renderer, {"-o", png, QString::fromStdString(Path("drawing.svg"))}), 0);
  const QImage drawn = QImage(png).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(drawn.size(), QSize(140, 100));
  EXPECT_EQ(drawn.pixel(30, 25), qRgba(255, 0, 0, 255));
  EXPECT_EQ(drawn.pixel(100, 60), qRgba(0, 0, 255, 255));
  EXPECT_EQ(qAlpha(drawn.pixel(130, 5)), 0);
  EXPECT_EQ(qAlpha(drawn.pixel(5, 90)), 0);
}

TEST_F(SvgExport, CancelAndAnUnwritableFolderWriteNothing) {
  SvgRotatedRect(30, 25, 40, 20, 0, RGB(255, 0, 0));
  const std::vector<std::string> lines = Strokes().SvgLines;
  dialogs.Files.push_back(std::nullopt);
  Form4->Image13Click();
  EXPECT_TRUE(dialogs.Messages.empty());

  const std::string blocked = Path("no-such-folder/drawing.svg");
  dialogs.Files.push_back(QString::fromStdString(blocked));
  Form4->Image13Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages[0].find(blocked), std::string::npos) << dialogs.Messages[0];
  EXPECT_FALSE(QFile::exists(QString::fromStdString(blocked)));
  EXPECT_EQ(Strokes().SvgLines, lines);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

}  // namespace
