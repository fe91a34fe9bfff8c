// The batch conversion at scale, offscreen, through the real windows: N pictures of 640 x 480
// cut from the bench photograph (some of them damaged) converted with pencil sketch 2 into a
// temporary folder. Prints the files written and reported, the time per file spent in the
// effect and around it (opening, the render request, finishing, history, writing), and the
// memory the run took.
//
//   atelvion-batch-bench [--count N] [--damaged D] [--photo PNG]
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/render/render.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/raster.h"
#include "platform/qt/dialogs.h"
#include "tools/batch_window.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// The peak resident size over the whole process, from getrusage's ru_maxrss (kilobytes on Linux).
// It therefore also covers reading the photograph and writing the crops before the run.
long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Reads the VmRSS line of /proc/self/status. atol skips the spaces after the colon and stops at "
// kB", so "VmRSS:   123456 kB" gives 123456. It gives 0 when the file or the line is absent.
long CurrentRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv) {
  int count = 1000, damaged = 10;
  std::string photoPath = std::string(ATELVION_SOURCE_DIR) + "/bench/data/photo-4000x3000.png";
  // Options are read in pairs. A last option without a value is ignored, and an unknown option is
  // skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--count") count = std::atoi(argv[i + 1]);
    else if (a == "--damaged") damaged = std::atoi(argv[i + 1]);
    else if (a == "--photo") photoPath = argv[i + 1];
  }
  // atoi gives 0 for a non-number, so "--count abc" fails here too.
  if (count < 1 || damaged < 0 || damaged > count) {
    std::fprintf(stderr, "usage: atelvion-batch-bench [--count N] [--damaged D] [--photo PNG]\n");
    return 2;
  }
  // The platform has to be chosen before the QApplication is built.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ScriptedDialogs dialogs;
  SetDialogs(&dialogs);
  SetHost(&AppHost::Instance());
  if (!CreateWindows({})) return 1;
  Form1->FirstIdle = false;

  TBitmap photo;
  try {
    photo = ReadImageFile(photoPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "atelvion-batch-bench: %s (run bench/make-photo.sh first)\n", e.what());
    return 2;
  }
  // The process id in the folder's name keeps runs started at the same time apart.
  const fs::path dir = fs::temp_directory_path() / ("atelvion-batch-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "out");
  // Crops from all over the photograph; every (count / damaged)-th file is damaged.
  QStringList files;
  // With the defaults (1000, 10) step is 100, so files 99, 199, … 999 are damaged. With 25 and 10,
  // step is 2, and i / step < damaged stops at file 19, which keeps the count at exactly 10. When
  // damaged is 0 the test below stops at its first operand, so step is never used.
  const int step = damaged ? count / damaged : count + 1;
  for (int i = 0; i < count; ++i) {
    const std::string path = (dir / ("photo" + std::to_string(i) + ".jpg")).string();
    if (damaged && i % step == step - 1 && i / step < damaged) {
      // A few header bytes followed by text, so the file does not hold a whole picture.
      std::ofstream(path) << "\xFF\xD8\xFF\xE0 damaged in transit";
    } else {
      TBitmap crop(640, 480);
      // The multipliers spread the crops over the photograph, and the modulo keeps each 640 x 480
      // window inside it. For a 4000-wide photo, x = 10 · 337 mod 3360 = 10. max(1, …) keeps the
      // modulo away from zero for a photograph exactly 640 or 480 wide.
      const int x = (i * 337) % std::max(1, photo.Width() - 640), y = (i * 211) % std::max(1, photo.Height() - 480);
      TCanvas(crop).CopyRect(Rect(0, 0, 640, 480), photo, Rect(x, y, x + 640, y + 480));
      WriteImageFile(path, crop);
    }
    files << QString::fromStdString(path);
  }
  // Frees the photograph before rssBefore is taken. PeakRssKb still includes it.
  photo = TBitmap();

  // Pencil sketch 2, timed inside the dispatcher.
  Form4->ListBox1->ItemIndex = EffectItem(1);
  Form4->ListBox1Click();
  Clock::duration inEffect{};
  int renders = 0;
  // Times only the effect's own method and counts its calls. The MethodEnd is passed back
  // unchanged, so the batch goes on as without the hook.
  Form1->EffectMethodHook = [&](int effect) {
    const auto t0 = Clock::now();
    const MethodEnd end = FindEffectRunner(effect)->method();
    inEffect += Clock::now() - t0;
    ++renders;
    return end;
  };
  Form1->Batchprocessing1Click();
  Form2->FilesDrop(files);
  Form2->Edit1->setText(QString::fromStdString((dir / "out").string() + "/"));
  // While Button5Click runs, this zero-interval timer fires from the event loop. As soon as Form4
  // is shown modally, the timer stops itself and presses SpeedButton1, so the button is pressed
  // only once.
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    if (!Form4->isVisible() || !Form4->isModal()) return;
    chooser.stop();
    Form4->SpeedButton1Click();
  });
  chooser.start(0);

  const long rssBefore = CurrentRssKb();
  const auto start = Clock::now();
  Form2->Button5Click();
  const double total = Ms(Clock::now() - start);

  int written = 0;
  for (const auto& e : fs::directory_iterator(dir / "out")) written += e.is_regular_file();
  // The last message the scripted dialogs received is taken as the batch's report.
  const std::string report = dialogs.Messages.empty() ? std::string("(no report)") : dialogs.Messages.back();
  std::printf("files %d (%d damaged), drawings written %d, renders %d\n", count, damaged, written, renders);
  std::printf("report: %s\n", report.substr(0, report.find('\n')).c_str());
  const std::size_t notConverted = report.find("not converted:");
  if (notConverted != std::string::npos) {
    const std::size_t lineStart = report.rfind('\n', notConverted);
    // Prints from the start of the line holding "not converted:" up to the end of those 14
    // characters. When no newline comes before it, rfind gives npos, and npos + 1 wraps to 0, so
    // the line still starts at the report's beginning.
    std::printf("report: %s\n", report.substr(lineStart + 1, notConverted - lineStart + 13).c_str());
  }
  // The effect time is averaged over the renders, with max guarding against zero. The time around
  // the effect is spread over all files, damaged ones included.
  std::printf("total %.1f s: %.1f ms per file, of which %.1f ms in the effect and %.1f ms around it\n", total / 1000,
              total / count, Ms(inEffect) / std::max(renders, 1), (total - Ms(inEffect)) / count);
  std::printf("memory: resident %ld MB before the run, %ld MB after it, peak %ld MB\n", rssBefore / 1024,
              CurrentRssKb() / 1024, PeakRssKb() / 1024);
  fs::remove_all(dir);
  SetDialogs(nullptr);
  // Succeeds only when every undamaged file produced a drawing.
  return written == count - damaged ? 0 : 1;
}
