#pragma once
// The one reader of the program's text files (settings, parameter and script files). They are
// written in UTF-8 with CR LF line ends and no byte-order mark; older files and files edited
// elsewhere may hold Windows-1252, LF line ends or a byte-order mark, and read the same.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none (overlong forms,
// surrogates and code points above U+10FFFF are not well formed).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
bool IsUtf8(std::string_view s);

// A file's bytes as UTF-8 text: a byte-order mark at the start is skipped; well-formed UTF-8
// stays as it is, anything else is read as Windows-1252.
std::string DecodeText(std::string_view bytes);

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
