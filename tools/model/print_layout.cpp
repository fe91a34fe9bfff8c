/*
 * Computes the print preview's and the printout's geometry from a PrintPage, parses the scale and
 * offset fields, and checks a written PDF file. PreviewPlacement sizes a page picture 130 pixels
 * on its fixed side by the page's proportions, then scales the drawing onto it. FullPageScale and
 * ReadPrintScale both yield a `scale` percent, which PreviewPlacement and PrintPlacement take.
 * PrintPlacement carries the preview offset over into printer dots.
 */
#include "tools/model/print_layout.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using i64 = std::int64_t;

int Clamp(i64 v, int lo, int hi) { return int(std::clamp<i64>(v, lo, hi)); }
}  // namespace

int DotsPerPixel(int dpi) { return std::max(1, dpi / 96); }

PagePreview PreviewPlacement(const PrintPage& page, bool portrait, int clientWidth, int clientHeight, int RW, int RH,
                             int scale, int ox, int oy) {
  PagePreview p;
  if (page.PW <= 0 || page.PH <= 0) return p;
  // Height per width in hundredths: PW 2000 and PH 2800 give 140, so a portrait picture is 130 ×
  // 182.
  const i64 r = i64(page.PH) * 100 / page.PW;
  if (portrait) {
    p.width = 130;
    p.height = int(130 * r / 100);
  } else {
    // A page more than a hundred times wider than tall truncates r to 0, which the landscape
    // division below cannot take.
    if (r == 0) return p;
    p.height = 130;
    p.width = int(130 * 100 / r);
  }
  // Centres the picture in the part of the client area right of the 180 control pixels.
  p.left = (clientWidth - p.width - 180) / 2 + 180;
  p.top = (clientHeight - p.height) / 2;
  p.valid = true;
  if (RW <= 0 || RH <= 0) return p;
  // Page dots per drawing pixel, in hundredths.
  const i64 kx = i64(page.PW) * 100 / RW, ky = i64(page.PH) * 100 / RH;
  if (kx == 0 || ky == 0) return p;
  // The drawing's share of the picture: width 130, PW 2000, RW 1000 (kx 200), sx 1 and scale 100
  // give 130 × 100 / 200 = 65.
  p.pw = int(i64(p.width) * 100 / kx * page.sx * scale / 100);
  p.ph = int(i64(p.height) * 100 / ky * page.sy * scale / 100);
  p.px = (p.width - p.pw) / 2 + ox;
  p.py = (p.height - p.ph) / 2 + oy;
  p.drawing = true;
  return p;
}

int FullPageScale(const PrintPage& page, int RW, int RH) {
  // Largest percent at which the drawing's dots fit, less 5: PW 4000, RW 1000 and sx 2 give 200 −
  // 5 = 195; an empty drawing gives 1000.
  const i64 byWidth = RW > 0 ? i64(page.PW) * 100 / (i64(RW) * page.sx) - 5 : 1000;
  const i64 byHeight = RH > 0 ? i64(page.PH) * 100 / (i64(RH) * page.sy) - 5 : 1000;
  // The side that binds decides: fitting only the longer side could cut off the other.
  return Clamp(std::min(byWidth, byHeight), 5, 1000);
}

PrintedRect PrintPlacement(const PrintPage& page, int RW, int RH, int scale, int ox, int oy, int previewWidth,
                           int previewHeight) {
  PrintedRect r;
  if (previewWidth <= 0 || previewHeight <= 0 || RW <= 0 || RH <= 0) return r;
  // The preview offset in page dots, kept in hundredths until the final division.
  const i64 ox100 = i64(ox) * page.PW * 100 / previewWidth;
  const i64 oy100 = i64(oy) * page.PH * 100 / previewHeight;
  i64 w = i64(RW) * page.sx * scale / 100, h = i64(RH) * page.sy * scale / 100;
  w = w * 94 / 100;
  h = h * 94 / 100;
  r.width = int(w);
  r.height = int(h);
  // Centred, then moved; a drawing wider than the page gets a negative left.
  r.left = int((page.PW - w) / 2 + ox100 / 100);
  r.top = int((page.PH - h) / 2 + oy100 / 100);
  r.valid = w > 0 && h > 0;
  return r;
}

// "150%" gives 150; "abc" or "" gives 5; "99999999999" is held at 1001 and clamped to 1000.
int ReadPrintScale(const std::string& text) {
  std::string number = text;
  if (!number.empty() && number.back() == '%') number.pop_back();
  if (number.empty()) return 5;
  i64 v = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return 5;
    v = v * 10 + (c - '0');
    if (v > 1000) v = 1001;  // beyond the range, however long
  }
  return Clamp(v, 5, 1000);
}

int ReadOffset(const std::string& text) {
  if (text.empty()) return 100;
  std::size_t i = text[0] == '-' ? 1 : 0;
  // At most nine digits keep v within an int; a lone "-" also reads as 100.
  if (i == text.size() || text.size() - i > 9) return 100;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 100;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

bool PdfFileComplete(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Data still in the system's cache may yet fail to reach the disk; this is the last moment it
  // can say so.
  if (::fsync(fd) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // A file cut short says nothing of why; a disk with no room left is the usual cause.
  struct statvfs disk{};
  // Full when under 64 KiB remain for unprivileged use.
  const bool full = ::fstatvfs(fd, &disk) == 0 && std::uint64_t(disk.f_bavail) * disk.f_frsize < 65536;
  // Set before the checks, so each later false return carries it.
  reason = full ? std::strerror(ENOSPC) : "the file ends before the PDF does";
  if (size <= 0) return false;
  // Only the last 1024 bytes or fewer are read.
  const off_t from = std::max<off_t>(0, size - 1024);
  std::string tail(std::size_t(size - from), '\0');
  if (::pread(fd, tail.data(), tail.size(), from) != ssize_t(tail.size())) return false;
  while (!tail.empty() && std::strchr(" \r\n\t", tail.back()) && tail.back() != '\0') tail.pop_back();
  if (tail.size() < 5 || tail.compare(tail.size() - 5, 5, "%%EOF") != 0) return false;
  const std::size_t mark = tail.rfind("startxref");
  if (mark == std::string::npos) return false;
  // The number after "startxref" must point inside the file.
  const long long offset = std::atoll(tail.c_str() + mark + 9);
  if (offset <= 0 || offset >= size) return false;
  reason.clear();
  return true;
}
