/*
 * Turns file bytes into UTF-8 text and tidies it for display and parsing. DecodeText takes UTF-16
 * with a byte order mark first, then UTF-8 (its mark dropped), and otherwise Windows-1252, which
 * accepts every byte. DecodeCodePage instead converts from a listed Windows code page: 1252 by its
 * own table, the others through iconv. Utf8SequenceLength is the validator that both IsUtf8 and
 * AsOneLine walk with.
 */
#include "platform/text/text_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

namespace {
// Writes one code point as one to four UTF-8 bytes; every caller here passes at most 0x10FFFF and
// no lone surrogate. U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Windows-1252 positions 0x80..0x9F; the five unassigned ones map to the C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  // Bytes of 0x80 and up grow to two or three bytes, so a quarter more is a first guess, not a
  // limit.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Only 0x80..0x9F go through the table; every other byte stands for the code point of its own
    // value, so this decoding never fails.
    AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
  }
  return out;
}

// An open converter of the C library, closed however the conversion ends (a failed allocation
// included).
struct IconvClose {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvClose>;

// The C library's converter (glibc's iconv, part of every Linux system) holds the other code
// pages' tables, the double-byte ones included.
std::optional<std::string> FromCodePageByIconv(std::string_view bytes, int codePage) {
  // Code page 932, for example, is asked of iconv as "CP932".
  const std::string name = "CP" + std::to_string(codePage);
  const iconv_t opened = iconv_open("UTF-8", name.c_str());
  // A failed open returns (iconv_t)-1, which must not reach iconv_close, so the handle is wrapped
  // only after this check.
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const IconvHandle converter(opened);
  const iconv_t cd = static_cast<iconv_t>(converter.get());
  // A first size only: when the output runs out, iconv stops with E2BIG after keeping what it
  // wrote, and the loop doubles the buffer and goes on from where it stopped.
  std::string out(bytes.size() * 3 + 16, '\0');
  // iconv takes a non-const input pointer; it moves it and inLeft past what it converted.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t written = 0;
  bool sound = true;
  while (inLeft > 0) {
    char* to = out.data() + written;
    std::size_t room = out.size() - written;
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &room);
    // Counted after every call, the failed ones too, because room shrinks by exactly what iconv
    // wrote.
    written = out.size() - room;
    // A result other than -1 means all input was converted.
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno != E2BIG) {
      // EILSEQ: no character of the code page; EINVAL: a double-byte character cut at the end.
      sound = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  // One bad or cut-off character fails the whole text instead of giving a partly converted one.
  if (!sound) return std::nullopt;
  out.resize(written);
  return out;
}
}  // namespace

// The length of the well-formed UTF-8 sequence at i, or 0 where it is malformed: a lead byte of
// 0x80..0xC1 or 0xF5..0xFF, a sequence cut short by the end of s, or a bad continuation byte. i
// must be below s.size().
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t n;
  // Some leads narrow the second byte: after E0 at least A0 (no overlong form), after ED at most
  // 9F (no surrogates), after F0 at least 90, and after F4 at most 8F (nothing above U+10FFFF). So
  // ED A0 80 gives 0.
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Checked before any continuation byte is read, so a cut sequence never reads past the end.
  if (i + n > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return n;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Nothing unless the bytes start with FF FE (little-endian) or FE FF (big-endian); after a mark
// there is always a result, with sound false where something was replaced. A mark alone decodes to
// empty text.
std::optional<TUtf16Text> DecodeMarkedUtf16(std::string_view bytes) {
  const std::string_view mark = bytes.substr(0, 2);
  if (mark != "\xFF\xFE" && mark != "\xFE\xFF") return std::nullopt;
  const bool bigEndian = mark == "\xFE\xFF";
  bytes.remove_prefix(2);
  auto unit = [bytes, bigEndian](std::size_t i) -> char32_t {
    const char32_t first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? first << 8 | second : second << 8 | first;
  };
  auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  TUtf16Text decoded;
  decoded.text.reserve(bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate takes the next unit only when that unit is a low one: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and i then steps past both units.
    if (isHigh(u) && i + 3 < bytes.size() && isLow(unit(i + 2))) {
      AppendUtf8(decoded.text, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
      i += 2;
    } else if (isHigh(u) || isLow(u)) {
      // A surrogate without its other half.
      AppendUtf8(decoded.text, kReplacementCharacter);
      decoded.sound = false;
    } else {
      AppendUtf8(decoded.text, u);
    }
  }
  if (i < bytes.size()) {
    // An odd byte count: half a unit at the end.
    AppendUtf8(decoded.text, kReplacementCharacter);
    decoded.sound = false;
  }
  return decoded;
}

// A UTF-16 mark wins even when units had to be replaced. Text that is not valid UTF-8 throughout
// is read as Windows-1252, so this never fails.
std::string DecodeText(std::string_view bytes) {
  if (std::optional<TUtf16Text> utf16 = DecodeMarkedUtf16(bytes)) return std::move(utf16->text);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsUtf8(bytes)) return std::string(bytes);
  return FromWindows1252(bytes);
}

// C0 controls other than tab, line feed and carriage return count, and so does DEL; bytes of 0x80
// and up never count.
bool HoldsControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
  });
}

// Code pages outside kWindowsCodePages give nullopt without trying iconv, and 1252 never fails.
std::optional<std::string> DecodeCodePage(std::string_view bytes, int codePage) {
  if (std::find(std::begin(kWindowsCodePages), std::end(kWindowsCodePages), codePage) == std::end(kWindowsCodePages))
    return std::nullopt;
  if (codePage == 1252) return FromWindows1252(bytes);
  return FromCodePageByIconv(bytes, codePage);
}

// Splits at line feeds and drops one carriage return before each, so CRLF and LF files give the
// same lines. A final break adds no empty line: "a\nb\n" gives two lines, "a\n\nb" three, and
// empty text none.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Valid sequences are copied as they are, and each CR or LF becomes one space, so CRLF becomes two
// spaces. Each byte that starts no valid sequence becomes U+FFFD, and the walk goes on at the next
// byte.
std::string AsOneLine(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
    } else if (s[i] == '\r' || s[i] == '\n') {
      out += ' ';
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

// Allows blanks and tabs around an optional sign and one to ten digits, within the 32-bit range: "
// -42 " gives -42, and "-2147483648" fits, while "2147483648" and "1e3" give nothing.
std::optional<int> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign leaves the text empty and fails, and ten digits at most keep v within 64 bits
  // until the range check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return int(v);
}
