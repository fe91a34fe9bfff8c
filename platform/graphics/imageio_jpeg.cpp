// JPEG reading and writing through libjpeg (the version 62 interface of libjpeg-turbo).
//
// libjpeg reports errors through a callback that must not return; ours longjmps back to the
// routine that started the work, which then throws EImageError. Every C++ object lives in a
// state structure owned by the caller of that routine, so the jump never skips a destructor.
#include "platform/graphics/imageio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/graphics/memory.h"

namespace {

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first, so that cinfo->err can be cast back to this structure
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnError(j_common_ptr cinfo) { JumpOut(cinfo); }

// libjpeg only warns about missing or broken entropy data and goes on with grey filler, so a
// truncated file would decode as a picture with a grey lower half. Those warnings are errors
// here; harmless ones (extra bytes between segments, an odd JFIF version) are ignored.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      JumpOut(cinfo);
    default:
      ++cinfo->err->num_warnings;
  }
}

void InstallErrorManager(j_common_ptr cinfo, JpegErrorManager& err) {
  cinfo->err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.message[0] = 0;
}

// ---- reading ----

// Serves the data and then, once, an end-of-image marker, so that a file lacking only its
// final two bytes still opens. Data that ends inside a segment or a scan needs more than that
// marker: libjpeg then reports missing entropy data (an error above), or asks for more input
// and gets an error here.
struct MemorySource {
  jpeg_source_mgr pub;  // first, so that cinfo->src can be cast back
  bool endMarkerServed = false;
};

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr cinfo) {
  static const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (src->endMarkerServed) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->endMarkerServed = true;
  src->pub.next_input_byte = kEndMarker;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (std::size_t(count) > src->bytes_in_buffer) {
    count -= long(src->bytes_in_buffer);
    SourceFill(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= std::size_t(count);
}

struct JpegReader {
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  MemorySource source{};
  TBitmap out;
  std::vector<JSAMPLE> band;
  ~JpegReader() { jpeg_destroy_decompress(&cinfo); }  // safe on a zeroed or half-made struct
};

// Adobe writes CMYK JPEGs with inverted values (255 = no ink); other writers do not.
void CmykToBgr(const JSAMPLE* s, std::uint8_t* d, int bpp, bool inverted) {
  unsigned c = s[0], m = s[1], y = s[2], k = s[3];
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  d[0] = std::uint8_t((y * k + 127) / 255);
  d[1] = std::uint8_t((m * k + 127) / 255);
  d[2] = std::uint8_t((c * k + 127) / 255);
  if (bpp == 4) d[3] = 255;
}

// ---- Exif orientation ----

// Cameras and phones store the picture as the sensor lay and say in the Exif segment (APP1)
// how it must be turned to stand upright. A photo is never refused for its Exif: a segment
// that is short, damaged or odd in any way reads as 1 (stored upright), as does a file without
// one. Every offset and count is checked against the segment before it is followed.
constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

// The orientation in the TIFF structure that follows the Exif header: tag 0x0112 of the first
// directory.
int OrientationFromTiff(const std::uint8_t* tiff, std::uint64_t length) {
  if (length < 8) return 1;
  bool bigEndian;
  if (tiff[0] == 'M' && tiff[1] == 'M')
    bigEndian = true;
  else if (tiff[0] == 'I' && tiff[1] == 'I')
    bigEndian = false;
  else
    return 1;
  auto u16 = [&](std::uint64_t at) -> std::uint32_t {
    const std::uint8_t* p = tiff + at;
    return bigEndian ? std::uint32_t(p[0] << 8 | p[1]) : std::uint32_t(p[1] << 8 | p[0]);
  };
  auto u32 = [&](std::uint64_t at) -> std::uint32_t {
    return bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
  };
  if (u16(2) != 42) return 1;
  const std::uint64_t ifd = u32(4);
  if (ifd + 2 > length) return 1;
  const std::uint64_t entries = u16(ifd);
  if (ifd + 2 + 12 * entries > length) return 1;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = ifd + 2 + 12 * i;
    if (u16(entry) != 0x0112) continue;
    // One SHORT, held in the first two bytes of the entry's value field.
    if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 1;
    const std::uint32_t value = u16(entry + 8);
    return value >= 1 && value <= 8 ? int(value) : 1;
  }
  return 1;
}

// The orientation of the first Exif segment among the saved APP1 segments (others there hold
// XMP and the like).
int ExifOrientation(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= sizeof kExifHeader &&
        std::memcmp(m->data, kExifHeader, sizeof kExifHeader) == 0)
      return OrientationFromTiff(m->data + sizeof kExifHeader, m->data_length - sizeof kExifHeader);
  return 1;
}

// Where the pixels of one stored row go in the upright picture: stored pixel x of the row lands
// at first + x * step. Orientations 5 to 8 turn a stored row into a column.
struct RowPlace {
  std::uint8_t* first;
  std::ptrdiff_t step;
};

RowPlace PlaceOfRow(TBitmap& out, int orientation, int y, int storedWidth, int storedHeight) {
  const std::ptrdiff_t bpp = out.BytesPerPixel(), stride = std::ptrdiff_t(out.Stride());
  const int w = storedWidth, h = storedHeight;
  auto at = [&](int x, int row) { return out.ScanLine(row) + x * bpp; };
  switch (orientation) {
    case 2: return {at(w - 1, y), -bpp};              // mirrored left to right
    case 3: return {at(w - 1, h - 1 - y), -bpp};      // turned 180 degrees
    case 4: return {at(0, h - 1 - y), bpp};           // mirrored top to bottom
    case 5: return {at(y, 0), stride};                // mirrored across the main diagonal
    case 6: return {at(h - 1 - y, 0), stride};        // turned 90 degrees clockwise
    case 7: return {at(h - 1 - y, w - 1), -stride};   // mirrored across the other diagonal
    case 8: return {at(y, w - 1), -stride};           // turned 90 degrees counter-clockwise
    default: return {at(0, y), bpp};
  }
}

// The band of stored rows holds 16 rows, or fewer when 16 would take more than this many bytes.
constexpr std::size_t kBandBytes = std::size_t(1) << 20;

// Returns false after a libjpeg error (message in r.err.message).
bool RunJpegDecode(JpegReader& r, std::span<const std::uint8_t> data, PixelFormat format) {
  InstallErrorManager(reinterpret_cast<j_common_ptr>(&r.cinfo), r.err);
  if (setjmp(r.err.jump)) return false;
  jpeg_create_decompress(&r.cinfo);
  r.source.pub.init_source = SourceInit;
  r.source.pub.fill_input_buffer = SourceFill;
  r.source.pub.skip_input_data = SourceSkip;
  r.source.pub.resync_to_restart = jpeg_resync_to_restart;
  r.source.pub.term_source = SourceTerm;
  r.source.pub.next_input_byte = data.data();
  r.source.pub.bytes_in_buffer = data.size();
  r.cinfo.src = &r.source.pub;
  // Keeps the APP1 segments (Exif among them) for the orientation; 0xFFFF holds any segment whole.
  jpeg_save_markers(&r.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&r.cinfo, TRUE);
  CheckDecodedSize(r.cinfo.image_width, r.cinfo.image_height, "JPEG");

  bool want32 = format == PixelFormat::pf32bit;
  bool cmyk = false;
  switch (r.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      // libjpeg-turbo writes our byte order directly; grey is spread to all three channels and
      // the alpha byte of BGRA is set to 255.
      r.cinfo.out_color_space = want32 ? JCS_EXT_BGRA : JCS_EXT_BGR;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      r.cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      throw EImageError("JPEG colour space with " + std::to_string(r.cinfo.num_components) +
                        " components is not supported");
  }
  jpeg_start_decompress(&r.cinfo);
  const int width = int(r.cinfo.output_width), height = int(r.cinfo.output_height);
  if (width != int(r.cinfo.image_width) || height != int(r.cinfo.image_height))
    throw EImageError("JPEG decoder gave an unexpected picture size");

  // The picture is made at its upright size and every stored row is put where it belongs, so a
  // turned photo needs no second picture.
  const int orientation = ExifOrientation(r.cinfo);
  const bool turned = orientation >= 5;
  r.out = TBitmap(turned ? height : width, turned ? width : height, format);
  const int bpp = r.out.BytesPerPixel();
  if (!cmyk && orientation == 1) {
    JSAMPROW rows[16];
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
      int y = int(r.cinfo.output_scanline);
      int n = std::min(16, height - y);
      for (int k = 0; k < n; ++k) rows[k] = r.out.ScanLine(y + k);
      if (jpeg_read_scanlines(&r.cinfo, rows, JDIMENSION(n)) == 0) throw EImageError("JPEG decoder stalled");
    }
  } else {
    // Rows are read into a band and placed pixel by pixel, a column of the band at a time: the
    // band's pixels of one column go side by side into one upright row when the picture turns.
    const bool inverted = r.cinfo.saw_Adobe_marker;
    const int inBytes = cmyk ? 4 : bpp;
    const std::size_t rowBytes = std::size_t(width) * std::size_t(inBytes);
    const int bandRows = int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, 16));
    CheckAllocation(rowBytes * std::size_t(bandRows));
    r.band.resize(rowBytes * std::size_t(bandRows));
    JSAMPROW rows[16];
    RowPlace places[16];
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
      const int y = int(r.cinfo.output_scanline);
      const int asked = std::min(bandRows, height - y);
      for (int k = 0; k < asked; ++k) rows[k] = r.band.data() + std::size_t(k) * rowBytes;
      const int n = int(jpeg_read_scanlines(&r.cinfo, rows, JDIMENSION(asked)));
      if (n == 0) throw EImageError("JPEG decoder stalled");
      for (int k = 0; k < n; ++k) places[k] = PlaceOfRow(r.out, orientation, y + k, width, height);
      for (int x = 0; x < width; ++x) {
        const std::size_t from = std::size_t(x) * std::size_t(inBytes);
        for (int k = 0; k < n; ++k) {
          std::uint8_t* to = places[k].first + std::ptrdiff_t(x) * places[k].step;
          if (cmyk)
            CmykToBgr(rows[k] + from, to, bpp, inverted);
          else
            std::memcpy(to, rows[k] + from, std::size_t(bpp));
        }
      }
    }
  }
  // A file of several scans (a progressive one) that ends between two scans decodes without a
  // complaint from libjpeg, only blurred or with colours missing. Nothing tells how many scans
  // should have come, so such a file is refused whenever its end marker is missing.
  if (r.source.endMarkerServed && r.cinfo.input_scan_number > 1)
    throw EImageError("damaged JPEG data: the data ends too early (truncated file)");
  return true;
}

// ---- writing ----

// A destination that grows one malloc'd buffer; owned by JpegWriter so that an error jump
// cannot leak it.
struct GrowingDestination {
  jpeg_destination_mgr pub;  // first, so that cinfo->dest can be cast back
  JOCTET* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t length = 0;
};

void DestInit(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  if (!d->buffer) {
    d->capacity = 1 << 16;
    d->buffer = static_cast<JOCTET*>(std::malloc(d->capacity));
    if (!d->buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  }
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = d->capacity;
}

boolean DestGrow(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  std::size_t used = d->capacity;  // the whole buffer is full when libjpeg calls this
  std::size_t capacity = d->capacity * 2;
  auto* grown = static_cast<JOCTET*>(std::realloc(d->buffer, capacity));
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  d->buffer = grown;
  d->capacity = capacity;
  d->pub.next_output_byte = grown + used;
  d->pub.free_in_buffer = capacity - used;
  return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  d->length = d->capacity - d->pub.free_in_buffer;
}

struct JpegWriter {
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  GrowingDestination dest{};
  ~JpegWriter() {
    jpeg_destroy_compress(&cinfo);
    std::free(dest.buffer);
  }
};

bool RunJpegEncode(JpegWriter& w, const TBitmap& picture, int quality, bool grey,
                   const std::function<void()>& betweenBands) {
  InstallErrorManager(reinterpret_cast<j_common_ptr>(&w.cinfo), w.err);
  if (setjmp(w.err.jump)) return false;
  jpeg_create_compress(&w.cinfo);
  w.dest.pub.init_destination = DestInit;
  w.dest.pub.empty_output_buffer = DestGrow;
  w.dest.pub.term_destination = DestTerm;
  w.cinfo.dest = &w.dest.pub;

  bool is32 = picture.Format() == PixelFormat::pf32bit;
  w.cinfo.image_width = JDIMENSION(picture.Width());
  w.cinfo.image_height = JDIMENSION(picture.Height());
  w.cinfo.input_components = is32 ? 4 : 3;
  w.cinfo.in_color_space = is32 ? JCS_EXT_BGRX : JCS_EXT_BGR;  // alpha is ignored
  // The defaults give a YCbCr file that starts with a JFIF segment (density 1:1, no units),
  // which the density patch relies on.
  jpeg_set_defaults(&w.cinfo);
  // Grey pictures are stored with one channel; the library converts the colour rows.
  if (grey) jpeg_set_colorspace(&w.cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&w.cinfo, quality, TRUE);
  jpeg_start_compress(&w.cinfo, TRUE);
  JSAMPROW rows[16];
  const int width = picture.Width(), height = picture.Height();
  while (w.cinfo.next_scanline < w.cinfo.image_height) {
    int y = int(w.cinfo.next_scanline);
    if (y > 0 && betweenBands) {
      betweenBands();
      if (picture.Width() != width || picture.Height() != height)
        throw EImageError("the picture changed while it was being encoded");
    }
    int n = std::min(16, height - y);
    // libjpeg copies its input rows before converting them; the cast never leads to a write.
    for (int k = 0; k < n; ++k) rows[k] = const_cast<JSAMPROW>(picture.ScanLine(y + k));
    jpeg_write_scanlines(&w.cinfo, rows, JDIMENSION(n));
  }
  jpeg_finish_compress(&w.cinfo);
  return true;
}

// ---- writing in strips ----

// A colour picture is stored in blocks of 16 x 16 pixels (chroma halved both ways); a strip of
// whole block rows holds blocks the same as the picture encoded in one piece would.
constexpr int kBlockSide = 16;

// Where the frame header, the scan header and the scan's data (up to the end marker) lie in a
// file as RunJpegEncode writes it; false for anything else.
struct JpegLayout {
  std::size_t Frame = 0, Scan = 0, DataBegin = 0, DataEnd = 0;
};
bool LayoutOf(const std::vector<std::uint8_t>& f, JpegLayout& l) {
  constexpr std::uint8_t kStartOfImage = 0xD8, kStartOfScan = 0xDA;
  if (f.size() < 4 || f[0] != 0xFF || f[1] != kStartOfImage) return false;
  std::size_t pos = 2;
  while (pos + 4 <= f.size() && f[pos] == 0xFF) {
    const std::uint8_t marker = f[pos + 1];
    const std::size_t length = std::size_t(f[pos + 2]) << 8 | f[pos + 3];
    if (marker >= 0xC0 && marker <= 0xC2) l.Frame = pos;  // start of frame: baseline or extended
    if (marker == kStartOfScan) {
      l.Scan = pos;
      l.DataBegin = pos + 2 + length;
      break;
    }
    pos += 2 + length;
  }
  if (l.Frame == 0 || l.Scan == 0 || f.size() < l.DataBegin + 2 || f[f.size() - 2] != 0xFF || f.back() != JPEG_EOI)
    return false;
  l.DataEnd = f.size() - 2;
  return true;
}

// The strips' files joined into one: the first one's headers with the whole height and a
// restart interval of one strip's blocks, then each strip's scan data, a restart marker between
// two. A restart resets what the data of a strip starts from (the previous block's DC value)
// and pads the bits before it as the end of a file does, so each strip's data reads on as
// written.
std::vector<std::uint8_t> JoinStrips(const std::vector<const std::vector<std::uint8_t>*>& files, int height,
                                     unsigned blocksPerStrip) {
  std::vector<JpegLayout> layouts(files.size());
  std::size_t total = 16;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!LayoutOf(*files[k], layouts[k])) throw EImageError("JPEG encoding failed: a strip has no scan");
    total += (k == 0 ? layouts[k].DataBegin : 2) + layouts[k].DataEnd - layouts[k].DataBegin;
  }
  const JpegLayout& first = layouts[0];
  const std::vector<std::uint8_t>& head = *files[0];
  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.insert(out.end(), head.begin(), head.begin() + std::ptrdiff_t(first.Scan));
  // The frame header: marker, length, precision, then the height.
  out[first.Frame + 5] = std::uint8_t(height >> 8);
  out[first.Frame + 6] = std::uint8_t(height & 0xFF);
  const std::uint8_t restartInterval[6] = {0xFF, 0xDD, 0, 4, std::uint8_t(blocksPerStrip >> 8),
                                           std::uint8_t(blocksPerStrip & 0xFF)};
  out.insert(out.end(), restartInterval, restartInterval + 6);
  out.insert(out.end(), head.begin() + std::ptrdiff_t(first.Scan), head.begin() + std::ptrdiff_t(first.DataBegin));
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (k > 0) {
      out.push_back(0xFF);
      out.push_back(std::uint8_t(JPEG_RST0 + (k - 1) % 8));
    }
    out.insert(out.end(), files[k]->begin() + std::ptrdiff_t(layouts[k].DataBegin),
               files[k]->begin() + std::ptrdiff_t(layouts[k].DataEnd));
  }
  out.push_back(0xFF);
  out.push_back(JPEG_EOI);
  return out;
}

// Rows y0 .. y0 + rows - 1 of `picture` hold the pixels of `kept` (the same width and format).
bool SameRows(const TBitmap& picture, int y0, const TBitmap& kept) {
  const std::size_t bytes = std::size_t(picture.Width()) * std::size_t(picture.BytesPerPixel());
  for (int y = 0; y < kept.Height(); ++y)
    if (std::memcmp(picture.ScanLine(y0 + y), kept.ScanLine(y), bytes) != 0) return false;
  return true;
}

// Which strips of `picture` hold the rows `kept` holds, compared side by side on up to `threads`
// threads (the picture stays as it is meanwhile: nothing pumps events).
std::vector<char> SameStrips(const TBitmap& picture, const TJpegKeptStrips& kept, int threads) {
  const int count = int(kept.Rows.size());
  std::vector<char> same(static_cast<std::size_t>(count), 0);
  std::atomic<int> next{0};
  const auto compare = [&] {
    for (int k = next++; k < count; k = next++)
      same[std::size_t(k)] = SameRows(picture, k * kept.StripRows, kept.Rows[std::size_t(k)]);
  };
  {
    std::vector<std::jthread> helpers;
    try {
      for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(compare);
    } catch (const std::system_error&) {
      // Fewer threads compare, or this one alone.
    }
    compare();
  }
  return same;
}

// Whether `kept` holds the strips of an encoding that this one can take strips from.
bool Matches(const TJpegKeptStrips& kept, const TBitmap& picture, int quality, int stripRows, int count) {
  return kept.Width == picture.Width() && kept.Height == picture.Height() && kept.Format == picture.Format() &&
         kept.Quality == quality && kept.StripRows == stripRows && kept.Rows.size() == std::size_t(count) &&
         kept.Data.size() == std::size_t(count);
}

// Encodes `picture` in strips of `stripRows` rows (a multiple of 16) on up to `threads` threads.
// This thread copies each strip's rows (event handlers may replace the picture at a pump), hands
// it on and, once all are copied, pumps while the others encode. With `kept` from an encoding of
// a picture of the same size, a strip whose rows are the same again takes the data they gave
// then; `kept` ends holding this encoding's strips (or nothing, where memory is short).
std::vector<std::uint8_t> EncodeInStrips(const TBitmap& picture, int quality, int stripRows, int threads,
                                         const std::function<void()>& betweenBands, TJpegKeptStrips* kept) {
  const int width = picture.Width(), height = picture.Height();
  const int count = (height + stripRows - 1) / stripRows;
  struct Strip {
    TBitmap Rows;                  // copied here, unless the kept strip's rows take them
    const TBitmap* From = nullptr;  // the rows encoded
    bool Same = false;             // the kept strip's data serves
    std::vector<std::uint8_t> File;
    std::string Error;
  };
  const bool reuse = kept && Matches(*kept, picture, quality, stripRows, count);
  if (kept && !reuse) *kept = TJpegKeptStrips();
  const std::vector<char> same = reuse ? SameStrips(picture, *kept, threads) : std::vector<char>();
  std::vector<Strip> strips(static_cast<std::size_t>(count));
  std::mutex lock;
  std::condition_variable changed;
  int copied = 0, done = 0;
  bool abandoned = false;
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int k = next++; k < count; k = next++) {
      Strip& strip = strips[std::size_t(k)];
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return abandoned || copied > k; });
        if (abandoned) return;
      }
      if (!strip.Same) {
        JpegWriter writer;
        if (RunJpegEncode(writer, *strip.From, quality, false, {}))
          strip.File.assign(writer.dest.buffer, writer.dest.buffer + writer.dest.length);
        else
          strip.Error = writer.err.message;
        if (!kept) strip.Rows = TBitmap();
      }
      std::lock_guard<std::mutex> hold(lock);
      ++done;
      changed.notify_all();
    }
  };
  try {
    {
      std::vector<std::jthread> workers;
      try {
        for (int t = 0; t < std::min(threads, count); ++t) workers.emplace_back(work);
        const std::size_t rowBytes = picture.Stride();
        for (int k = 0; k < count; ++k) {
          if (k > 0 && betweenBands) {
            betweenBands();
            if (picture.Width() != width || picture.Height() != height)
              throw EImageError("the picture changed while it was being encoded");
          }
          const int y0 = k * stripRows, rows = std::min(stripRows, height - y0);
          Strip& strip = strips[std::size_t(k)];
          TBitmap* into = nullptr;
          if (reuse) {
            TBitmap& keptRows = kept->Rows[std::size_t(k)];
            strip.Same = same[std::size_t(k)];
            // The kept rows take the new ones: no fresh pages to fault in.
            if (!strip.Same) into = &keptRows;
          } else {
            strip.Rows = TBitmap::Unfilled(width, rows, picture.Format());
            into = &strip.Rows;
          }
          if (into) {
            for (int y = 0; y < rows; ++y) std::memcpy(into->ScanLine(y), picture.ScanLine(y0 + y), rowBytes);
            strip.From = into;
          }
          std::lock_guard<std::mutex> hold(lock);
          ++copied;
          changed.notify_all();
        }
        for (;;) {
          {
            std::unique_lock<std::mutex> hold(lock);
            if (changed.wait_for(hold, std::chrono::milliseconds(10), [&] { return done == count; })) break;
          }
          if (betweenBands) betweenBands();
        }
      } catch (...) {
        {
          std::lock_guard<std::mutex> hold(lock);
          abandoned = true;
          changed.notify_all();
        }
        throw;  // the workers are joined on the way out
      }
    }
    std::vector<const std::vector<std::uint8_t>*> files(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      const Strip& strip = strips[std::size_t(k)];
      if (!strip.Error.empty()) throw EImageError("JPEG encoding failed: " + strip.Error);
      files[std::size_t(k)] = strip.Same ? &kept->Data[std::size_t(k)] : &strip.File;
    }
    const unsigned across = unsigned((width + kBlockSide - 1) / kBlockSide);
    std::vector<std::uint8_t> out = JoinStrips(files, height, across * unsigned(stripRows / kBlockSide));
    if (kept) {
      if (!reuse) {
        kept->Width = width;
        kept->Height = height;
        kept->Format = picture.Format();
        kept->Quality = quality;
        kept->StripRows = stripRows;
        kept->Rows.resize(std::size_t(count));
        kept->Data.resize(std::size_t(count));
      }
      for (int k = 0; k < count; ++k) {
        Strip& strip = strips[std::size_t(k)];
        if (strip.Same) continue;
        if (!reuse) kept->Rows[std::size_t(k)] = std::move(strip.Rows);
        kept->Data[std::size_t(k)] = std::move(strip.File);
      }
      // A copy of the picture is worth keeping while it leaves the system plenty of memory.
      if (picture.Stride() * std::size_t(height) > AvailableMemory() / 8) *kept = TJpegKeptStrips();
    }
    return out;
  } catch (...) {
    // Kept rows may have taken new pixels whose data was never made.
    if (kept) *kept = TJpegKeptStrips();
    throw;
  }
}

// The blocks of a strip at most: a retouch stroke's step encodes again only the strips its rows
// cross, a few hundred rows of a wide picture rather than a sixteenth of it.
constexpr int kStripBlocks = 2048;

// The rows of a strip for a picture of width x height on `threads` processors, or 0 for one
// piece: at least two strips a processor, of at most kStripBlocks blocks where a row of blocks
// allows, whole block rows, and no more blocks a strip than a restart interval counts.
int StripRowsFor(int width, int height, int threads) {
  if (std::int64_t(width) * height < JpegStripPixels || (threads < 2 && JpegStripRows == 0)) return 0;
  const int blockRows = (height + kBlockSide - 1) / kBlockSide;
  const int across = (width + kBlockSide - 1) / kBlockSide;
  int rows = JpegStripRows > 0 ? std::max(JpegStripRows / kBlockSide, 1)
                               : std::min((blockRows + 2 * threads - 1) / (2 * threads),
                                          std::max((kStripBlocks + across - 1) / across, 1));
  rows = std::clamp(rows, 1, std::max(0xFFFF / across, 1));
  return rows >= blockRows ? 0 : rows * kBlockSide;
}

}  // namespace

std::int64_t JpegStripPixels = std::int64_t(1) << 21;
int JpegStripRows = 0;

TBitmap DecodeJpeg(std::span<const std::uint8_t> data, PixelFormat format) {
  if (data.empty()) throw EImageError("JPEG data is empty");
  JpegReader reader;
  if (!RunJpegDecode(reader, data, format))
    throw EImageError(std::string("damaged JPEG data: ") + reader.err.message);
  return std::move(reader.out);
}

namespace {
std::vector<std::uint8_t> Encode(const TBitmap& picture, int quality, bool grey,
                                 const std::function<void()>& betweenBands = {}) {
  if (picture.Empty()) throw EImageError("cannot save an empty picture as JPEG");
  if (picture.Width() > JPEG_MAX_DIMENSION || picture.Height() > JPEG_MAX_DIMENSION)
    throw EImageError("picture is too large for JPEG (at most " + std::to_string(JPEG_MAX_DIMENSION) +
                      " pixels a side)");
  JpegWriter writer;
  if (!RunJpegEncode(writer, picture, quality, grey, betweenBands))
    throw EImageError(std::string("JPEG encoding failed: ") + writer.err.message);
  return std::vector<std::uint8_t>(writer.dest.buffer, writer.dest.buffer + writer.dest.length);
}
}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality) { return Encode(picture, quality, false); }

std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality, const std::function<void()>& betweenBands) {
  return EncodeJpeg(picture, quality, betweenBands, nullptr);
}

std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality, const std::function<void()>& betweenBands,
                                     TJpegKeptStrips* kept) {
  const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  const int stripRows = picture.Empty() ? 0 : StripRowsFor(picture.Width(), picture.Height(), threads);
  if (stripRows == 0 || picture.Width() > JPEG_MAX_DIMENSION || picture.Height() > JPEG_MAX_DIMENSION) {
    if (kept) *kept = TJpegKeptStrips();
    return Encode(picture, quality, false, betweenBands);
  }
  return EncodeInStrips(picture, quality, stripRows, threads, betweenBands, kept);
}

std::vector<std::uint8_t> EncodeJpegGrey(const TBitmap& picture, int quality) { return Encode(picture, quality, true); }
