// Drawing at full size: the render handshake and dispatcher, failures, the finishing step's
// first part, cancel, Esc and the stop marker, and one real render through the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "qt/window_fixture.h"
#include "common/test_pictures.h"
#include "engine/progress.h"
#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/memory.h"
#include "platform/qt/event_loop.h"
#include "tools/batch_window.h"

namespace {
std::string Name(int effect) {
  return EffectName(effect, [](int id) { return EnglishText().Text(id); });
}

struct Render : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
    LoadPanes(Gradient(40, 30), Gradient(40, 30));
    ShowMainWindow();
    Form1->TrackBar3->setValue(150);
    h.AbortRender = h.Busy = false;
  }
  void TearDown() override {
    Form1->EffectMethodHook = nullptr;
    Form1->Timer1.SetInterval(0);
    if (Form2) Form2->hide();
    Form1->hide();
    EventLoop::Instance().OnIdle = nullptr;
    WindowTest::TearDown();
  }
  int Steps() const { return Form1->History.HistoryCount(); }
};

// Every index reaches its own method; the tail restores the zoom, clears Busy, records one step
// and names the result. Indices outside the list run nothing and record nothing.
TEST_F(Render, DispatcherRunsTheChosenEffectAndRecordsIt) {
  for (int effect = -1; effect <= kEffectCount; ++effect) {
    SCOPED_TRACE(effect);
    h.SetEffectIndex(effect);
    int called = -100;
    bool busyInside = false;
    TBitmap sourceSeen, resultSeen;
    Form1->EffectMethodHook = [&](int e) {
      called = e;
      h.Busy = true;
      busyInside = h.Busy;
      sourceSeen = Form1->Image1->Picture();
      resultSeen = Form1->Image2->Picture();
      Form1->Image2->Picture().Fill(RGB(effect + 1, 0, 0));
      return MethodEnd::Finalize;
    };
    Form1->Timer1.SetInterval(400);
    const int before = Steps();
    const TBitmap resultBefore = Form1->Image2->Picture();
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->Timer1.Interval(), 0);
    EXPECT_FALSE(h.Busy);
    EXPECT_EQ(Form1->TrackBar3->value(), 150);
    if (effect < 0 || effect >= kEffectCount) {
      EXPECT_EQ(called, -100);
      EXPECT_EQ(Steps(), before);
      continue;
    }
    EXPECT_EQ(called, effect);
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(PictureHash(sourceSeen), PictureHash(Form1->Image1->Picture()));
    EXPECT_EQ(PictureHash(resultSeen), PictureHash(resultBefore));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(Form1->Label4->text().toStdString(), Name(effect) + "   ");
    EXPECT_FALSE(Form1->NewImage);
  }
}

TEST_F(Render, TickWaitsForStopFlagAndPreview) {
  int calls = 0;
  Form1->EffectMethodHook = [&](int) { return ++calls, MethodEnd::Finalize; };
  h.SetEffectIndex(1);
  for (int row = 0; row < 2; ++row) {
    h.AbortRender = row == 0;
    h.PreviewBusy = row == 1;
    Form1->Timer1.SetInterval(400);
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->Timer1.Interval(), 400);
    EXPECT_TRUE(Form1->Timer1.Active());
  }
  EXPECT_EQ(calls, 0);
  h.AbortRender = h.PreviewBusy = false;
  Form1->Timer1Timer();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Form1->Timer1.Active());
}

// An effect number outside the table (a damaged settings or script file) says so and
// changes nothing.
TEST_F(Render, UnknownEffectSaysSo) {
  const int missing = kEffectCount;
  ASSERT_EQ(FindEffectRunner(missing), nullptr);
  h.SetEffectIndex(missing);
  const int before = Steps();
  Form1->Timer1Timer();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages.front(), EffectNotAvailableMessage(missing));
  EXPECT_EQ(Steps(), before);
  EXPECT_FALSE(h.Busy);
}

// A failing render ends the progress display, clears Busy, reports, keeps the result and
// records nothing.
TEST_F(Render, FailureEndsProgressAndRecordsNothing) {
  struct Row {
    int kind;  // 0 out of memory, 1 other error, 2 the method reports its own failure
    const char* message;
  } rows[] = {{0, kNotEnoughMemoryMessage}, {1, "The drawing could not be made: disk gone"}, {2, nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    dialogs.Messages.clear();
    h.SetEffectIndex(1);
    const std::uint64_t result = PictureHash(Form1->Image2->Picture());
    Form1->EffectMethodHook = [&](int) {
      h.Busy = true;
      ShowProgress(0, 100, 1, 1);
      ShowProgress(30, 100, 1, 1);
      Form1->Image2->Picture().Fill(clBlack);
      if (row.kind == 0) throw EOutOfMemory();
      if (row.kind == 1) throw std::runtime_error("disk gone");
      return MethodEnd::SkipFinalize;
    };
    const int before = Steps();
    Form1->Timer1Timer();
    EXPECT_FALSE(h.Busy);
    EXPECT_TRUE(Form1->ProgressBar1->isHidden());
    EXPECT_FALSE(Form1->ActionMainMenuBar1->isHidden());
    EXPECT_TRUE(Form1->ActionMainMenuBar2->isHidden());
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(PictureHash(Form1->Image2->Picture()), result);
    EXPECT_EQ(Form1->TrackBar3->value(), 150);
    if (row.message) {
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      EXPECT_EQ(dialogs.Messages.front(), row.message);
    }
  }
}

// An effect's correction of its own slider is not a stop request.
TEST_F(Render, SliderCorrectionDoesNotStopTheRender) {
  h.SetEffectIndex(15);
  bool abortedInside = true;
  Form1->EffectMethodHook = [&](int) {
    h.Busy = true;
    h.SetParam(0, 3, ParamChange::Correction);
    abortedInside = h.AbortRender;
    return MethodEnd::Finalize;
  };
  const int before = Steps();
  Form1->Timer1Timer();
  EXPECT_FALSE(abortedInside);
  EXPECT_EQ(Steps(), before + 1);
}

// Finalize: a stopped render only tidies up; a finished one is cut to the source's centre.
TEST_F(Render, FinalizeStopPathAndCutToSourceSize) {
  h.SetEffectIndex(1);
  Form1->EffectMethodHook = [&](int) {
    h.Busy = true;
    TBitmap big(50, 36);
    big.Fill(clWhite);
    big.ScanLine(3)[5 * 3] = 7;  // the source-sized centre starts at (5, 3)
    Form1->Image2->SetPicture(std::move(big));
    return MethodEnd::Finalize;
  };
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->Image2->Picture().Width(), 40);
  EXPECT_EQ(Form1->Image2->Picture().Height(), 30);
  EXPECT_EQ(Form1->Image2->Picture().ScanLine(0)[0], 7);
  EXPECT_TRUE(Form1->ShowParamsOnIdle);

  // Stopped: the partial picture keeps its size, the sizes recorded are the source's, and the
  // step is still recorded under the effect's name.
  Form1->EffectMethodHook = [&](int) {
    h.Busy = true;
    ShowProgress(0, 100, 1, 1);
    Form1->Image2->SetPicture(TBitmap(50, 36));
    h.AbortRender = true;
    return MethodEnd::Finalize;
  };
  const int before = Steps();
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->Image2->Picture().Width(), 50);
  EXPECT_EQ(h.ResultWidth, 40);
  EXPECT_EQ(h.ResultHeight, 30);
  EXPECT_TRUE(Form1->ProgressBar1->isHidden());
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(Form1->Label4->text().toStdString(), Name(1) + "   ");
}

// Cancel: question or none, answer, shut-down: what the stop flag and the marker become.
TEST_F(Render, CancelDecisions) {
  struct Row {
    bool batch, answer, closing;
    bool asked, aborted;
    const char* marker;
  } rows[] = {
      {false, true, false, true, true, "40"},   {false, false, false, true, false, "100"},
      {false, false, true, true, true, "100"},  {true, false, false, false, true, "40"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.batch << r.answer << r.closing);
    if (r.batch) Form2->show(); else Form2->hide();
    Form1->ShuttingDown = r.closing;
    Form1->StopPercentEdit->setText("40");
    dialogs.Questions.clear();
    dialogs.Answers = {r.answer};
    h.Busy = true;
    h.AbortRender = false;
    ShowProgress(0, 100, 1, 1);
    Form1->Canceloperation1Click();
    EXPECT_EQ(!dialogs.Questions.empty(), r.asked);
    EXPECT_EQ(h.AbortRender, r.aborted);
    EXPECT_EQ(Form1->StopPercentEdit->text().toStdString(), r.marker);
    if (r.aborted && (r.answer || r.batch)) {  // a stop by shut-down ends the display at the render's end
      EXPECT_TRUE(Form1->ProgressBar1->isHidden());
      EXPECT_FALSE(Form1->ActionMainMenuBar1->isHidden());
    }
  }
  Form1->ShuttingDown = false;
  if (!dialogs.Questions.empty()) {
    EXPECT_EQ(dialogs.Questions.front(), EnglishText().Text(168));
    EXPECT_EQ(dialogs.Captions.front(), "Interrupt process (ESC)");
  }
}

// The marker: no question below it or at 100; at or above it the question, and its answer.
TEST_F(Render, StopAtPercentage) {
  struct Row {
    const char* marker;
    int reached;
    bool answer;
    bool asked, aborted;
  } rows[] = {
      {"40", 39, true, false, false}, {"40", 40, true, true, true},   {"40", 55, false, true, false},
      {"100", 99, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.marker << " " << r.reached);
    Form1->StopPercentEdit->setText(r.marker);
    dialogs.Questions.clear();
    dialogs.Answers = {r.answer};
    h.Busy = true;
    h.AbortRender = false;
    ShowProgress(0, 100, 1, 1);
    ShowProgress(r.reached, 100, 1, 1);
    EXPECT_EQ(Form1->Label3->text().toStdString(), std::to_string(r.reached) + "%");
    EXPECT_EQ(!dialogs.Questions.empty(), r.asked);
    EXPECT_EQ(h.AbortRender, r.aborted);
    if (r.asked && !r.answer) {
      EXPECT_EQ(Form1->StopPercentEdit->text(), "100");
    }
  }
  // In batch mode the marker stops the picture's render without a question.
  Form2->show();
  Form1->StopPercentEdit->setText("20");
  dialogs.Questions.clear();
  h.AbortRender = false;
  ShowProgress(0, 100, 1, 1);
  ShowProgress(30, 100, 1, 1);
  EXPECT_TRUE(dialogs.Questions.empty());
  EXPECT_TRUE(h.AbortRender);
}

// A run reports its progress a hundred times; each new value repainting the bar at once cost most
// of a millisecond in the main window. Quick reports take every value but repaint the bar at once
// only the first time, then with the next events, showing the last one.
TEST_F(Render, QuickProgressReportsRepaintTheBarWithTheNextEvents) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  QCoreApplication::processEvents();
  h.Busy = true;
  ShowProgress(0, 100, 1, 1);
  QCoreApplication::processEvents();
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  Form1->ProgressBar1->installEventFilter(&counter);
  std::vector<int> values;
  QObject scope;
  QObject::connect(Form1->ProgressBar1, &QProgressBar::valueChanged, &scope, [&](int v) { values.push_back(v); });
  for (int p = 1; p <= 40; ++p) ShowProgress(p, 100, 1, 1);
  const bool quick = sinceFirst.elapsed() < 100;
  EXPECT_EQ(values.size(), 40u);
  EXPECT_EQ(Form1->ProgressBar1->value(), 40);
  EXPECT_EQ(Form1->Label3->text().toStdString(), "40%");
  if (quick) EXPECT_LE(counter.paints, 1);
  QCoreApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  if (quick) EXPECT_LE(counter.paints, 2);
  Form1->ProgressBar1->removeEventFilter(&counter);
  h.ProgressEnd();
  h.Busy = false;
}

TEST_F(Render, EscapeAsksOnlyDuringARender) {
  struct Row {
    bool busy, batch, answer;
    bool asked, aborted;
  } rows[] = {{true, false, true, true, true},
              {true, false, false, true, false},
              {false, false, true, false, false},
              {true, true, true, false, false}};
  for (const Row& r : rows) {
    if (r.batch) Form2->show(); else Form2->hide();
    h.Busy = r.busy;
    h.AbortRender = false;
    dialogs.Questions.clear();
    dialogs.Answers = {r.answer};
    Form1->FormKeyDown(Qt::Key_Escape, false);
    EXPECT_EQ(!dialogs.Questions.empty(), r.asked);
    EXPECT_EQ(h.AbortRender, r.aborted);
  }
}

// Through the event loop as a user would: pencil sketch 2, "Draw !", wait for Busy to fall.
// Painting 8 paints a copy of the photo, which stays as it was; it sets Busy only inside its
// engine, so the tail also clears the preview's mark that a tick may have set meanwhile.
TEST_F(Render, Painting8KeepsThePhotoAndClearsThePreviewMark) {
  h.SetEffectIndex(20);
  const std::uint64_t photo = PictureHash(Form1->Image1->Picture());
  const int before = Steps();
  Form1->Timer1Timer();
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(PictureHash(Form1->Image1->Picture()), photo);
  EXPECT_NE(PictureHash(Form1->Image2->Picture()), photo);
  EXPECT_FALSE(h.Busy);

  Form1->EffectMethodHook = [&](int) {
    h.PreviewBusy = true;
    return MethodEnd::Finalize;
  };
  Form1->Timer1Timer();
  EXPECT_FALSE(h.PreviewBusy);
}

TEST_F(Render, RealRenderEndToEnd) {
  EventLoop::Instance().OnIdle = [] {
    if (Form1) Form1->AppIdle();
  };
  // At least 100 rows: the sketch's first report, of row 1, is then 0 and opens the display.
  LoadPanes(Gradient(120, 150), Gradient(120, 150));
  Form1->SaveToHistory(kHistorySource);
  Form1->SaveToHistory(kHistoryResult);
  h.SetEffectIndex(1);
  const int before = Steps();
  // Every position the bar takes, and whether it was shown then.
  std::vector<int> positions;
  bool barShown = true;
  QObject scope;  // ends the connection with the test
  QObject::connect(Form1->ProgressBar1, &QProgressBar::valueChanged, &scope, [&](int v) {
    positions.push_back(v);
    if (v > 0) barShown &= !Form1->ProgressBar1->isHidden();
  });
  // What "Draw !" does: raise the stop flag and arm the render timer.
  h.AbortRender = true;
  Form1->Timer1.SetInterval(400);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000 && Steps() == before) {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_EQ(Steps(), before + 1);
  EXPECT_FALSE(h.Busy);
  EXPECT_NE(PictureHash(Form1->Image2->Picture()), PictureHash(Form1->Image1->Picture()));
  EXPECT_EQ(Form1->Image2->Picture().Width(), 120);
  EXPECT_EQ(Form1->Label4->text().toStdString(), Name(1) + "   ");
  EXPECT_TRUE(Form1->ProgressBar1->isHidden());
  // The sketch reports each of its 148 rows: y * 100 div 150 of 99 runs up to 98, shown as
  // 98 * 101 div 99 = 99; the bar only moves forward and is shown while it moves.
  ASSERT_GE(positions.size(), 50u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_LE(positions.front(), 1);
  EXPECT_EQ(positions.back(), 99);
  EXPECT_TRUE(barShown);
}
}  // namespace
