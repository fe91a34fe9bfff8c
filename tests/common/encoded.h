#pragma once

// UTF-8 text in another encoding, by the C library's converter's name for it ("CP1251",
// "KOI8-R", "UTF-16LE"): what an older desktop, or an editor told to save otherwise, writes.

#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

inline std::string Encoded(const std::string& utf8, const std::string& name) {
  const iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << name;
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size(), outLeft = out.size();
  char* to = out.data();
  EXPECT_NE(iconv(cd, &in, &inLeft, &to, &outLeft), static_cast<std::size_t>(-1)) << name;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The byte-order marks an editor puts before UTF-16 text.
inline const std::string kUtf16LeMark = "\xFF\xFE", kUtf16BeMark = "\xFE\xFF";
