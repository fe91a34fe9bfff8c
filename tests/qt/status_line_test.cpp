// The status bar names what is shown: the effect that made the drawing in the pane (not the
// one picked in the list since) after text, retouch strokes, script steps, undo and redo; and
// the photo's line in the forms the steps give it.
#include <gtest/gtest.h>

#include "common/test_pictures.h"
#include "engine/effects/stroke_records.h"
#include "engine/text_list.h"
#include "localisation/languages.h"
#include "parameters/table/effect_table.h"
#include "qt/window_fixture.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
constexpr int kPainting4 = 7, kPixelation = 10, kCartoon2 = 18;

struct StatusLine : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    ClearStrokeRecords();
    Form1->SourceFileName = "lake.png";
    const TBitmap photo = Scene(90, 60, 5);
    LoadPanes(photo, photo);
    Form1->SaveToHistory(kHistorySource);
    Form1->SaveToHistory(kHistoryResult);
    ShowMainWindow();
    Form1->TrackBar3->setValue(100);
    Form1->CenterImages();
    for (QCheckBox* option : {Form4->CheckBox1, Form4->CheckBox4}) option->setChecked(false);
  }
  void TearDown() override {
    if (h.RetouchMode) Form4->Button4Click();
    Form9->close();
    Form13->hide();
    Form4->hide();
    Form4->CheckBox4->setChecked(false);
    Form1->hide();
    ClearStrokeRecords();
    SetLanguage("English");
    WindowTest::TearDown();
  }
  // The effect chosen in the list, not drawn.
  static void Pick(int effect) {
    Form4->ListBox1->ItemIndex = EffectItem(effect);
    Form4->ListBox1Click();
  }
  // The effect picked and drawn as "Draw !" draws it.
  void Draw(int effect) {
    Pick(effect);
    h.AbortRender = false;
    Form1->Timer1Timer();
  }
  static std::string Shown(int effect) { return EffectName(effect, CurrentText) + "   "; }
  // What the status bar's right part names.
  static std::string Named() { return Form1->Label4->text().toStdString(); }
  // Ctrl+Z then Ctrl+Alt+Z, twice: the name after each.
  static std::vector<std::string> UndoRedoTwice() {
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
      for (QAction* step : {Form1->Annuler1, Form1->Rtablir1}) {
        step->trigger();
        names.push_back(Named());
      }
    return names;
  }
};
}  // namespace

// Cartoon 2 drawn, Pixelation picked without drawing, a word written through the "..." beside
// "Add text": the drawing with its text is still Cartoon 2's, and undo and redo say so.
TEST_F(StatusLine, TextOnADrawingKeepsItsEffectsNameThroughUndoAndRedo) {
  Draw(kCartoon2);
  ASSERT_EQ(Named(), Shown(kCartoon2));
  Pick(kPixelation);
  const TBitmap plain = Form1->Image2->Picture();
  Form4->Button3Click();
  ASSERT_TRUE(Form9->isVisible());
  Form9->Edit1->setText("Lake");
  Form9->Button1Click();
  ASSERT_NE(Form1->Image2->Picture(), plain);  // the word is on the drawing
  EXPECT_EQ(Named(), Shown(kCartoon2));
  EXPECT_EQ(UndoRedoTwice(), std::vector<std::string>(4, Shown(kCartoon2)));
}

// Painting 4 drawn, Pixelation picked, "Manual brush", one stroke, the brush window closed:
// the stroke names the effect it drew with, and undo brings back the plain painting 4 drawing
// with its own name (redo the stroke's).
TEST_F(StatusLine, AStrokeNamesItsEffectAndUndoNamesTheDrawingBeforeIt) {
  Draw(kPainting4);
  ASSERT_EQ(Named(), Shown(kPainting4));
  Pick(kPixelation);
  const int steps = Form1->History.HistoryCount();
  ManualBrushDab(QPoint(45, 30));
  ASSERT_EQ(Form1->History.HistoryCount(), steps + 2);  // "Manual brush" and the stroke
  EXPECT_EQ(Named(), Shown(kPixelation));
  EXPECT_EQ(UndoRedoTwice(), (std::vector<std::string>{Shown(kPainting4), Shown(kPixelation), Shown(kPainting4),
                                                       Shown(kPixelation)}));
}

// A script's retrieved picture is named as it was when stored: a drawing by its effect, the
// photo by none; undo and redo bring each name back with its picture.
TEST_F(StatusLine, ARetrievedPictureKeepsTheNameItWasStoredWith) {
  Draw(kCartoon2);
  Form14->Storeimage(Form1->Image2->Picture(), Form1->ResultCaption);
  Draw(kPixelation);
  Form14->Retrieveimage("right");
  EXPECT_EQ(Named(), Shown(kCartoon2));
  Form14->Storeimage(Form1->Image1->Picture());
  Form14->Retrieveimage("right");
  EXPECT_TRUE(Named().empty());
  Form1->Annuler1->trigger();
  EXPECT_EQ(Named(), Shown(kCartoon2));
  Form1->Annuler1->trigger();
  EXPECT_EQ(Named(), Shown(kPixelation));
  Form1->Rtablir1->trigger();
  EXPECT_EQ(Named(), Shown(kCartoon2));
}

// The script's resize of the photo names it by the open dialog's file name; before any file
// was opened, by the name it has, and always with its new size.
TEST_F(StatusLine, TheScriptsResizeOfThePhotoTellsItsNewSize) {
  const struct {
    const char* dialogFileName;
    const char* line;
  } cases[] = {
      {"/photos/lake.png", "/photos/lake.png - 50x40 - 300 dpi"},
      {"", "lake.png - 50x40 - 300 dpi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialogFileName);
    LoadPanes(Scene(90, 60, 5), Scene(90, 60, 5));
    h.SourceDpi = 300;
    Form1->ShowSourceStatus();
    Form1->OpenDialogFileName = c.dialogFileName;
    Form14->resizeleftimage(50, 40);
    EXPECT_EQ(Form1->Label1->text().toStdString(), c.line);
  }
  Form1->OpenDialogFileName.clear();
}

namespace {
// The columns of `picture` that hold ink: those with a pixel unlike its top left corner (the
// background behind a one-line text, which stays clear of the top row).
std::pair<int, int> InkColumns(const QImage& picture) {
  int left = -1, right = -1;
  const QRgb background = picture.pixel(0, 0);
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y)
      if (picture.pixel(x, y) != background) {
        if (left < 0) left = x;
        right = x;
        break;
      }
  return {left, right};
}

// The part of `picture` between its first and last columns of ink.
QImage Ink(const QImage& picture) {
  const auto [left, right] = InkColumns(picture);
  return picture.copy(left, 0, right - left + 1, picture.height()).convertToFormat(QImage::Format_RGB32);
}

// What `like` draws with a thousand pixels more room.
QImage Roomy(const QLabel& like) {
  QLabel label(like.text());
  label.setFont(like.font());
  label.setAlignment(like.alignment());
  label.resize(like.width() + 1000, like.height());
  return label.grab().toImage();
}

// The label's text without the marks that set its direction (they draw nothing).
std::string WithoutMarks(const QString& text) {
  QString plain;
  for (QChar c : text)
    if (c.category() != QChar::Other_Format) plain += c;
  return plain.toStdString();
}
}  // namespace

// After a turn the status bar names the drawing's effect whole, ending where it ends in every
// language: at the bar's right end, its three blanks before the end, a long name (Russian's
// painting 3) and a name written right to left (Arabic) included. What the label draws is
// measured against the same text drawn with room to spare.
TEST_F(StatusLine, TheEffectsNameStandsWholeAtTheRightEndAfterATurn) {
  const int frameOnly = EffectNamed("Frame, texture and text only");
  const int painting3 = EffectNamed("Painting 3 (median + bilateral filter)");
  ASSERT_GE(frameOnly, 0);
  ASSERT_GE(painting3, 0);
  const struct {
    const char* language;
    int effect;
    bool right;
  } cases[] = {
      {"English", frameOnly, true},  {"English", painting3, false}, {"Russian", painting3, true},
      {"Russian", frameOnly, false}, {"Arab", frameOnly, true},     {"Arab", painting3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << ", effect " << c.effect << (c.right ? ", R" : ", L"));
    SetLanguage(c.language);
    Draw(c.effect);
    (c.right ? Form1->RotRight1 : Form1->RotLeft1)->trigger();
    QLabel* label = Form1->Label4;
    EXPECT_EQ(WithoutMarks(label->text()), Shown(c.effect));

    const QImage shown = label->grab().toImage();
    const auto [left, right] = InkColumns(shown);
    // The whole name, its first letter clear of the label's left edge: the ink of the same text
    // in a label with room to spare.
    EXPECT_GT(left, 0);
    EXPECT_TRUE(Ink(shown) == Ink(Roomy(*label)));
    // Its last letter three blanks short of the label's end, which is the bar's end but for the
    // bar's four pixels.
    const int blanks = label->fontMetrics().horizontalAdvance("   ");
    EXPECT_EQ(label->x() + label->width(), Form1->Panel2->width() - 4);
    EXPECT_NEAR(label->width() - 1 - right, blanks, blanks / 3);
  }
}
