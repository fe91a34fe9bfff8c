// The windows' own steps on the 4000 x 3000 photograph, offscreen: a text change of the text
// window (the preview taken off and drawn again, shadow and text, at full opacity and blended).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/graphics/imageio.h"
#include "tools/text_window.h"

namespace {
std::string PhotoPath() {
  const char* env = std::getenv("ATELVION_BENCH_PHOTO");
  return env ? env : std::string(ATELVION_SOURCE_DIR) + "/bench/data/photo-4000x3000.png";
}

void BM_TextChange(benchmark::State& state) {
  Form9->TrackBar1->setValue(int(state.range(0)));
  int n = 0;
  for (auto _ : state) Form9->Edit1->setText(QString("Atelvion %1").arg(++n % 10));
}
BENCHMARK(BM_TextChange)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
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
  Form9->FontDialog1.Size = 24;
  Form9->FontSize = 24;
  Form9->show();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
