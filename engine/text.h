#pragma once
#include <string_view>

// True when every character is a decimal digit 0..9; the empty text counts as a number.
inline bool IsNumber(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}
