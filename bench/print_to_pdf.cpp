// Prints the bench photo as the print window does, into a PDF file (A4 at 600 dots per inch,
// "Full page"), and prints the time and the file's size.
#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <chrono>
#include <cstdio>

#include "platform/graphics/imageio.h"
#include "tools/model/print_layout.h"
#include "tools/print_preview_window.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Without arguments, the bench photo is read from a path relative to the working folder.
  const char* photo = argc > 1 ? argv[1] : "bench/data/photo-4000x3000.png";
  const char* out = argc > 2 ? argv[2] : "/tmp/atelvion-print-bench.pdf";
  const TBitmap picture = ReadImageFile(photo);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(600);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  // The page is turned to match the picture's shape. A wider-than-high picture prints in
  // landscape.
  printer.setPageOrientation(picture.Width() > picture.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setOutputFileName(out);
  PrintPage page;
  // With a full page, the paint area in device pixels at 600 dpi covers the whole sheet. PW and PH
  // come from it.
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  page.PW = area.width();
  page.PH = area.height();
  page.sx = page.sy = DotsPerPixel(printer.resolution());
  // The scale that fits the picture to the full page. It is printed as a percentage below.
  const int scale = FullPageScale(page, picture.Width(), picture.Height());
  const PrintedRect place = PrintPlacement(page, picture.Width(), picture.Height(), scale, 0, 0, 130, 92);
  // Only the painting is timed, not the reading or the page setup.
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = PaintPage(printer, picture, page, place);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // QFileInfo reports a size of 0 when no file was written.
  std::printf("print %s: %dx%d at %d %% into %s: %s, %.0f ms, %lld bytes\n", photo, picture.Width(), picture.Height(),
              scale, out, ok ? "done" : "FAILED", ms, static_cast<long long>(QFileInfo(out).size()));
  return ok ? 0 : 1;
}
