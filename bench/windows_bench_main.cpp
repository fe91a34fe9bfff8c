// The windows' own steps on the 4000 x 3000 photograph, offscreen: a text change of the text
// window (the preview taken off and drawn again, shadow and text, at full opacity and blended);
// the crop tool's press and one drag step with the repaint it causes; the full-screen entry;
// one step of dragging the overlay text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/program.h"
#include "bench/bench_common.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "tools/full_screen_window.h"
#include "tools/text_window.h"

namespace {
void BM_TextChange(benchmark::State& state) {
  Form9->TrackBar1->setValue(int(state.range(0)));
  int n = 0;
  for (auto _ : state) Form9->Edit1->setText(QString("Atelvion %1").arg(++n % 10));
}
BENCHMARK(BM_TextChange)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

// A left-button event at position `at` of a picture control, handed to `handler`.
template <typename Handler>
void Mouse(TImage* image, QEvent::Type type, QPoint at, Handler handler) {
  QMouseEvent e(type, QPointF(at), QPointF(image->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  (Form1->*handler)(&e);
}

// Ends a crop drag with the question answered Cancel (no dialog answers queued).
void CancelCrop(QPoint at) { Mouse(Form1->Image1, QEvent::MouseButtonRelease, at, &TForm1::Image1MouseUp); }

// A place in the source pane as a position on its picture control.
QPoint InSourcePane(int x, int y) { return Form1->Image1->mapFrom(Form1->ScrollBox1, QPoint(x, y)); }

void BM_CropPress(benchmark::State& state) {
  for (auto _ : state) {
    Form1->CropStart();
    Mouse(Form1->Image1, QEvent::MouseButtonPress, InSourcePane(50, 50), &TForm1::Image1MouseDown);
    state.PauseTiming();
    CancelCrop(InSourcePane(50, 50));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CropPress)->Unit(benchmark::kMillisecond);

void BM_CropDragStep(benchmark::State& state) {
  Form1->CropStart();
  Mouse(Form1->Image1, QEvent::MouseButtonPress, InSourcePane(50, 50), &TForm1::Image1MouseDown);
  int n = 0;
  for (auto _ : state) {
    // The rectangle grows and shrinks over most of the pane, and the pane is painted.
    const int d = 300 + (++n % 2) * 300;
    Mouse(Form1->Image1, QEvent::MouseMove, InSourcePane(50 + d, 50 + d), &TForm1::Image1MouseMove);
    QCoreApplication::processEvents();
  }
  CancelCrop(InSourcePane(50, 50));
}
BENCHMARK(BM_CropDragStep)->Unit(benchmark::kMillisecond);

void BM_FullScreenEntry(benchmark::State& state) {
  for (auto _ : state) {
    Form1->Image1DblClick();
    state.PauseTiming();
    Form7->close();
    Form1->Timer2Timer();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullScreenEntry)->Unit(benchmark::kMillisecond);

void BM_TextDragStep(benchmark::State& state) {
  const TTextExtent size = Form9->MeasureText(Form9->Edit1->text());
  const QPoint middle(Form9->TextX + size.Width / 2, Form9->TextY + size.Height / 2);
  Mouse(Form1->Image2, QEvent::MouseButtonPress, middle, &TForm1::Image2MouseDown);
  // Dragged to and fro in the middle of the result pane, where the text is seen.
  const QPoint seen = Form1->Image2->mapFrom(Form1->ScrollBox2, Form1->ScrollBox2->rect().center());
  int n = 0;
  for (auto _ : state) {
    Mouse(Form1->Image2, QEvent::MouseMove, seen - QPoint(++n % 2 * 40, 0), &TForm1::Image2MouseMove);
    QCoreApplication::processEvents();
  }
  Mouse(Form1->Image2, QEvent::MouseButtonRelease, seen, &TForm1::Image2MouseUp);
}
BENCHMARK(BM_TextDragStep)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // A 1920 x 1080 screen, so that the full-screen entry fits the photo to a common desktop.
  const std::filesystem::path screen = std::filesystem::temp_directory_path() / "windows-bench-screen.json";
  std::ofstream(screen) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                           R"( "logicalDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str());
  QApplication app(argc, argv);
  SetHost(&AppHost::Instance());
  if (!CreateWindows({})) return 1;
  TBitmap photo;
  try {
    photo = ReadImageFile(PhotoPath());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "windows-bench: %s (run bench/make-photo.sh first)\n", e.what());
    return 2;
  }
  Form1->FirstIdle = false;
  Form1->SourceWidth = photo.Width();
  Form1->SourceHeight = photo.Height();
  Host().ResultWidth = photo.Width();
  Host().ResultHeight = photo.Height();
  Form1->Image1->SetPicture(photo);
  Form1->Image2->SetPicture(photo);
  ScriptedDialogs dialogs;
  SetDialogs(&dialogs);
  Form1->resize(1600, 1000);
  Form1->show();
  Form1->FormResize();
  Form1->TrackBar3Change();
  Form1->CenterImages();
  Form9->FontDialog1.Size = 24;
  Form9->FontSize = 24;
  Form9->show();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
