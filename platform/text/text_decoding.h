#pragma once
// The one reader of the program's text files (settings, parameter and script files). They are
// written in UTF-8 with CR LF line ends and no byte-order mark; older files and files edited
// elsewhere may hold Windows-1252, LF line ends or a byte-order mark, and read the same. A file
// that an editor saved as UTF-16 says so by its byte-order mark and reads the same too. Script
// files written on older desktops hold the code page of the desktop's language, which the script
// reader finds among the Windows code pages below.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none (overlong forms,
// surrogates and code points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
bool IsUtf8(std::string_view s);

// The text after a UTF-16 byte-order mark (FF FE little endian, FE FF big endian) as UTF-8;
// nothing when the bytes begin with no such mark. What is no UTF-16 (half a unit at the end, a
// surrogate without its other half) becomes U+FFFD, and `sound` is false.
struct TUtf16Text {
  std::string text;
  bool sound = true;
};
std::optional<TUtf16Text> DecodeMarkedUtf16(std::string_view bytes);

// A file's bytes as UTF-8 text: after a UTF-16 byte-order mark, UTF-16 (DecodeMarkedUtf16, never
// refused: U+FFFD where it fails); otherwise a UTF-8 byte-order mark at the start is skipped,
// well-formed UTF-8 stays as it is, and anything else is read as Windows-1252.
std::string DecodeText(std::string_view bytes);

// True when `text` holds a control character other than tab, line feed and carriage return (a C0
// control or DEL): no text file a person writes holds one, while UTF-16 without its byte-order
// mark, and binary files, show them when read a byte at a time. Reads UTF-8 and the bytes of the
// Windows code pages alike (their double-byte characters never use these bytes).
bool HoldsControlCharacters(std::string_view text);

// The Windows code pages that older desktops wrote their text files in, for the program's 25
// languages: Western (1252, first: the one the other readers take), Central European, Cyrillic,
// Greek, Turkish, Arabic, Baltic, Japanese, Simplified Chinese and Korean.
inline constexpr int kWindowsCodePages[] = {1252, 1250, 1251, 1253, 1254, 1256, 1257, 932, 936, 949};

// `bytes` read as text in Windows code page `codePage` (one of kWindowsCodePages), as UTF-8; a
// byte-order mark is not skipped. Nothing when the bytes are no text of that code page (a byte, or
// a double-byte code page's pair, that it gives no character) or the code page is none of these.
// Windows-1252 reads every byte, as DecodeText does.
std::optional<std::string> DecodeCodePage(std::string_view bytes, int codePage);

// The lines of a text, split at LF with the CR before it dropped. A line end at the very end
// adds no empty line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// A text as one line of a file: always well-formed UTF-8 (a stray byte would make the next
// reader take the whole file for Windows-1252; it becomes U+FFFD), and never a line break,
// which would shift every line after it (it becomes a blank).
std::string AsOneLine(std::string_view s);

// A whole number as the text files hold one: an optional sign and decimal digits, blanks and
// tabs around them allowed; nothing for any other text (the empty one included) or a number
// beyond int.
std::optional<int> ParseWholeNumber(std::string_view text);
