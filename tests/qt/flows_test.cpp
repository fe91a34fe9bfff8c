// Everyday flows across the windows: the render guard that keeps picture commands away from a
// render, the commands of windows not built yet, the parameters window that stays with the main
// window, the preview drawn again after the picture changes, the thumbnail that keeps its size,
// paste without a picture, and the style pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWindow>

#include "qt/window_fixture.h"
#include "common/test_pictures.h"
#include "app/loader_window.h"
#include "parameters/table/effect_table.h"
#include "engine/progress.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/event_loop.h"
#include "tools/batch_window.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"
#include "tools/script_window.h"
#include "tools/source_modification_window.h"
#include "tools/text_window.h"
#include "localisation/about_window.h"
#include "localisation/credits_window.h"
#include "localisation/donation_window.h"
#include "common/scratch.h"

namespace {
TBitmap Pattern(int w, int h, std::uint32_t seed) { return RandomPicture(seed, w, h); }

struct Flows : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(Pattern(40, 30, 1), Pattern(40, 30, 2));
    ShowMainWindow();
  }
  void TearDown() override {
    Form1->EffectMethodHook = nullptr;
    Form1->Timer1.SetInterval(0);
    Form4->Timer1.SetInterval(0);
    Form4->hide();
    Form1->hide();
    WindowTest::TearDown();
  }
  int Steps() const { return Form1->History.HistoryCount(); }
  static std::uint64_t S() { return PictureHash(Form1->Image1->Picture()); }
  static std::uint64_t R() { return PictureHash(Form1->Image2->Picture()); }

  std::string SavedPicture(const char* name, const TBitmap& picture) {
    const std::string path = ScratchPath(name).string();
    WriteImageFile(path, picture);
    return path;
  }

  // Every picture command once; none may change a picture, the history or ask for a file.
  void TryEveryPictureCommand(const std::string& file) {
    dialogs.Files.push_back(QString::fromStdString(file));
    Form1->Openpicture1Click();
    Form1->FilesDropped({QString::fromStdString(file)});
    QGuiApplication::clipboard()->setImage(QImage(5, 5, QImage::Format_RGB32));
    Form1->Colleruneimagedepuislepressepapier1Click();
    Form1->Annuler1Click();
    Form1->Rtablir1Click();
    Form1->Rotateright1Click();
    Form1->Swap1Click();
    Form1->Invert1Execute();
    Form1->Automaticcontrast1Click();
    Form1->LoadImageFile(file);
  }
};

// From the press of "Draw !" until the dispatcher's tail has run, picture commands are refused,
// also after the engine has cleared Busy at its own end; a change that must wait runs after the
// tail, and the commands work again.
TEST_F(Flows, PictureCommandsAreRefusedFromDrawUntilTheDispatchersTail) {
  const std::string file = SavedPicture("guard.png", Pattern(12, 9, 3));
  Form1->Invert1Execute();  // a step to undo, so that a refused undo would show
  h.SetEffectIndex(1);
  Form4->show();
  Form4->SpeedButton1Click();
  ASSERT_TRUE(Form1->RenderGuarded());
  const int before = Steps();
  const std::uint64_t s = S(), r = R();
  TryEveryPictureCommand(file);
  EXPECT_EQ(Steps(), before);
  EXPECT_EQ(S(), s);
  EXPECT_EQ(R(), r);
  EXPECT_EQ(dialogs.Files.size(), 1u);
  dialogs.Files.clear();

  std::vector<std::string> order;
  bool guardedInside = false;
  Form1->EffectMethodHook = [&](int) {
    h.Busy = true;
    // The engine ends and clears Busy; the finishing step then pumps events.
    h.Busy = false;
    guardedInside = Form1->RenderGuarded();
    TryEveryPictureCommand(file);
    Form1->AfterRender([&] { order.push_back("waited"); });
    order.push_back("engine");
    return MethodEnd::Finalize;
  };
  h.AbortRender = false;
  Form1->Timer1Timer();
  EXPECT_TRUE(guardedInside);
  EXPECT_EQ(Steps(), before + 1);  // only the result of the render
  EXPECT_EQ(S(), s);
  EXPECT_EQ(dialogs.Files.size(), 1u);
  dialogs.Files.clear();
  EXPECT_EQ(order, (std::vector<std::string>{"engine", "waited"}));
  EXPECT_FALSE(Form1->RenderGuarded());

  Form1->Invert1Execute();
  EXPECT_NE(S(), s);
  EXPECT_TRUE(Form1->LoadImageFile(file));
  EXPECT_EQ(Form1->Image1->Picture().Width(), 12);
}

// Every window's command is built and enabled; outside batch mode "Draw !" keeps drawing and
// Esc keeps asking.
TEST_F(Flows, CommandsAreBuiltAndOutsideBatchModeDrawDraws) {
  for (QAction* a : {Form1->Batch1, Form1->Scripting1, Form1->ResizeSource1, Form1->ModifySource1, Form1->Apropos1,
                     Form1->Thx1, Form1->Coffee1})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(Form1->Openpicture1->isEnabled());
  EXPECT_TRUE(Form1->Dessin1->isEnabled());
  // The text window is built: its command and icon open it (and it gives the keys back when
  // it closes).
  EXPECT_TRUE(Form1->AjouterTexte1->isEnabled());
  Form1->Ajoutdetexte1Click();
  EXPECT_TRUE(Form9->isVisible());
  Form9->close();

  // Not in batch mode: "Draw !" requests a render, Esc during a render asks.
  Form4->show();
  Form4->SpeedButton1Click();
  EXPECT_FALSE(Form4->isVisible());
  EXPECT_GT(Form1->Timer1.Interval(), 0);
  Form1->Timer1.SetInterval(0);
  h.Busy = true;
  Form1->EscapeDuringRender();
  EXPECT_EQ(dialogs.Questions.size(), 1u);
  h.Busy = false;
  // The text window stays closed, so copy, paste and the rotations still work.
  const std::uint64_t s = S();
  Form1->Rotateright1Click();
  EXPECT_NE(S(), s);
}

// The parameters window is a window of the main window: the window manager keeps it above, and
// "Drawing parameters..." (F10) brings it back in front with the keyboard.
TEST_F(Flows, ParametersWindowStaysWithTheMainWindowAndComesBackOnF10) {
  Form4->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Form4->windowHandle());
  EXPECT_EQ(Form4->windowHandle()->transientParent(), Form1->windowHandle());
  Form4->hide();
  Form1->activateWindow();
  QCoreApplication::processEvents();
  Form1->Dessin1->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), Form4);
}

// Undo, redo, paste and drop change the source: the preview is drawn again 500 ms later.
TEST_F(Flows, PreviewIsArmedAfterUndoRedoPasteAndDrop) {
  const std::string file = SavedPicture("drop.png", Pattern(12, 9, 3));
  Form1->Invert1Execute();
  Form4->show();
  struct Row {
    const char* what;
    std::function<void()> command;
  } rows[] = {
      {"undo", [] { Form1->Annuler1Click(); }},
      {"redo", [] { Form1->Rtablir1Click(); }},
      {"paste", [] { Form1->Colleruneimagedepuislepressepapier1Click(); }},
      {"drop", [&] { Form1->FilesDropped({QString::fromStdString(file)}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Form4->Timer1.SetInterval(0);
    row.command();
    EXPECT_EQ(Form4->Timer1.Interval(), 500);
  }
}

// Shrunk to its thumbnail, the parameters window stays 80 x 80 through a preview (Ctrl+I arms
// one) and a render, and travels with the main window.
TEST_F(Flows, ThumbnailKeepsItsSizeAndFollowsTheMainWindow) {
  Form1->setGeometry(100, 100, 900, 700);
  Form4->show();
  Form4->Image7Click();
  ASSERT_EQ(Form4->size(), QSize(80, 80));
  h.SetEffectIndex(14);
  Form1->Invert1Execute();
  h.AbortRender = false;  // as the idle leaves it
  Form4->Timer1Timer();
  EXPECT_EQ(Form4->size(), QSize(80, 80));

  Form1->EffectMethodHook = [&](int) { return h.Busy = true, MethodEnd::Finalize; };
  Form1->Timer1Timer();
  Form4->show();  // as the next idle does
  h.Busy = h.AbortRender = false;
  Form4->Timer1Timer();
  EXPECT_EQ(Form4->size(), QSize(80, 80));
  EXPECT_TRUE(Form4->Shrunk);

  Form1->move(Form1->x() + 40, Form1->y() + 30);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form4->geometry().topLeft(), QPoint(Form1->geometry().left() + 11, Form1->geometry().top() + 106));
  EXPECT_EQ(Form4->size(), QSize(80, 80));
}

// Paste with no picture on the clipboard still brings the result to the source: different
// sizes make it a copy of the source, equal sizes keep the drawing.
TEST_F(Flows, PasteWithoutAPictureMakesTheResultTheSourceWhenSizesDiffer) {
  QGuiApplication::clipboard()->setText("no picture");
  Form1->Image2->SetPicture(Pattern(50, 20, 4));
  Form1->Label4->setText("Pencil sketch 2   ");
  const std::uint64_t s = S();
  Form1->Colleruneimagedepuislepressepapier1Click();
  EXPECT_EQ(S(), s);
  EXPECT_EQ(R(), s);
  EXPECT_EQ(h.ResultWidth, 40);
  EXPECT_EQ(h.ResultHeight, 30);
  EXPECT_TRUE(Form1->Label4->text().isEmpty());
  EXPECT_EQ(Form1->Image2->size(), Form1->Image1->size());

  Form1->Image2->SetPicture(Pattern(40, 30, 5));
  const std::uint64_t r = R();
  Form1->Colleruneimagedepuislepressepapier1Click();
  EXPECT_EQ(R(), r);
}

// Smaller flows a user meets every day.
TEST_F(Flows, TheKeyboardComesBackAndTheWindowsTellWhatTheyShow) {
  // Enter or Esc in the zoom edit gives the keyboard back, so that Ctrl+Z undoes again.
  Form1->activateWindow();
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    Form1->Label2Click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form1->SkinEdit1->hasFocus());
    Form1->SkinEdit1->setText("250");
    EXPECT_TRUE(Form1->SkinEdit1KeyPress(key));
    EXPECT_FALSE(Form1->SkinEdit1->hasFocus());
  }
  EXPECT_EQ(Form1->TrackBar3->value(), 250);

  // A quarter turn shows the turned size in the status line.
  Form1->Rotateright1Click();
  EXPECT_TRUE(Form1->Label1->text().contains(" - 30x40 - "));

  // The effect box shows the start of a name that ends in blanks.
  Form4->ListBox1->ItemIndex = kNoEffectItem;
  Form4->ListBox1Click();
  EXPECT_EQ(Form4->Edit1->cursorPosition(), 0);

  // An effect that is not in this build says so, and the parameters window comes back.
  int missing = 0;
  while (missing < kEffectCount && FindEffectRunner(missing)) ++missing;
  if (missing < kEffectCount) {
    Form4->SpeedButton1Click();
    ASSERT_FALSE(Form4->isVisible());
    h.SetEffectIndex(missing);
    h.AbortRender = false;
    Form1->Timer1Timer();
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_TRUE(Form1->ShowParamsOnIdle);
  }

  // The spinner closes itself when it is painted with the parameters window hidden.
  LoaderForm->show();
  LoaderForm->FormPaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(LoaderForm->isVisible());
}
}  // namespace
