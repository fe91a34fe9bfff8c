/*
 * Parses embedded language files into text lists, and keeps the English list and the table of
 * every embedded language in function-local statics built on first use. The current language lives
 * in another static that starts as English. CurrentTextWith reads it, replaces %1..%9 with values,
 * and in a right-to-left language wraps each value, or each run of values joined by Latin words,
 * through Isolated. SetCurrentLanguage replaces the whole LanguageTexts, so the message strings
 * are read again from the new list.
 */
#include "engine/text_list.h"

#include "resources/embedded.h"

TextList TextList::Parse(std::string_view data) {
  // Skips a UTF-8 byte-order mark.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  std::vector<std::string> lines;
  // A final newline adds no empty last line: "a\nb\n" gives two lines, "a\n\nb" gives three, and
  // empty data gives none.
  while (!data.empty()) {
    std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    // Only one carriage return before the newline is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    data.remove_prefix(end + 1);
  }
  return TextList(std::move(lines));
}

TextList TextList::Builtin(std::string_view name) {
  const EmbeddedFile* f = FindEmbedded(name);
  if (!f) return {};
  // The embedded bytes are viewed as characters without copying; Parse copies each line into its
  // own string.
  return Parse(std::string_view(reinterpret_cast<const char*>(f->data), f->size));
}

const TextList& EnglishText() {
  // Parsed once, on the first call.
  static const TextList list = TextList::Builtin("lang/English.txt");
  return list;
}

const std::vector<TextList>& EveryLanguageText() {
  static const std::vector<TextList> tables = [] {
    std::vector<TextList> out;
    for (const EmbeddedFile& f : EmbeddedFiles()) {
      const std::string_view name = f.name;
      // Every embedded file under lang/ ending in .txt, English included, in the order
      // EmbeddedFiles gives.
      if (name.starts_with("lang/") && name.ends_with(".txt"))
        out.push_back(TextList::Parse(std::string_view(reinterpret_cast<const char*>(f.data), f.size)));
    }
    return out;
  }();
  return tables;
}

namespace {
std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}
}  // namespace

bool NamedInAnyLanguage(std::string_view name, const std::function<std::string(const TextList&)>& nameIn) {
  name = WithoutBlanks(name);
  if (name.empty()) return false;
  // Both sides are trimmed of spaces only, not of tabs.
  for (const TextList& table : EveryLanguageText())
    if (WithoutBlanks(nameIn(table)) == name) return true;
  return false;
}

LanguageTexts::LanguageTexts(TextList texts, bool rightToLeft)
    : list(std::move(texts)),
      RightToLeft(rightToLeft),
      OnlineHelpQuestion(list.Text(25)),
      OverwriteQuestion(list.Text(166)),
      CropQuestion(list.Text(167)),
      StopProcessQuestion(list.Text(168)),
      UpToDateMessage(list.Text(181)),
      DownloadVersionMessage(list.Text(182)),
      RealisticFrameText(list.Text(123)),
      ColoredFrameText(list.Text(124)),
      TextureText(list.Text(77)) {}

namespace {
LanguageTexts& Current() {
  // Starts from a copy of the English list, with left-to-right direction.
  static LanguageTexts current(EnglishText());
  return current;
}
}  // namespace

const LanguageTexts& CurrentLanguage() { return Current(); }

void SetCurrentLanguage(TextList texts, bool rightToLeft) {
  // References returned by CurrentLanguage stay valid but now see the new texts; strings already
  // taken by value keep the old ones.
  Current() = LanguageTexts(std::move(texts), rightToLeft);
}

std::string Isolated(std::string_view piece) {
  // An empty piece gets no isolate marks.
  if (piece.empty() || !CurrentLanguage().RightToLeft) return std::string(piece);
  // FSI rather than LRI: a piece may itself be a sentence of the language (a message taken into
  // another, a user's Arabic cell text) and must then read right to left.
  static constexpr std::string_view kFirstStrongIsolate = "\xE2\x81\xA8", kPopIsolate = "\xE2\x81\xA9";
  std::string out;
  out.reserve(piece.size() + kFirstStrongIsolate.size() + kPopIsolate.size());
  out.append(kFirstStrongIsolate).append(piece).append(kPopIsolate);
  return out;
}

std::string InReadingDirection(std::string_view line) {
  if (!CurrentLanguage().RightToLeft) return std::string(line);
  static constexpr std::string_view kRightToLeftMark = "\xE2\x80\x8F";
  std::string out;
  out.reserve(kRightToLeftMark.size() + line.size());
  out.append(kRightToLeftMark).append(line);
  return out;
}

namespace {
// The value that the placeholder at `at` in `text` names, or -1 when there is none there.
int PlaceholderAt(std::string_view text, std::size_t at, std::size_t values) {
  // Only one digit is read, so "%10" is placeholder 1 followed by the character 0, and "%0" stays
  // as text.
  if (at + 1 >= text.size() || text[at] != '%' || text[at + 1] < '1' || text[at + 1] > '9') return -1;
  const std::size_t k = std::size_t(text[at + 1] - '1');
  // A number beyond the values given stays in the output as literal text.
  return k < values ? int(k) : -1;
}

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::string CurrentTextWith(int id, std::initializer_list<std::string_view> values) {
  const std::string text = CurrentText(id);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    int k = PlaceholderAt(text, i, values.size());
    if (k < 0) {
      out += text[i++];
      continue;
    }
    std::string piece(*(values.begin() + k));
    i += 2;
    // Values joined by Latin words and blanks alone ("%1 x %2") make one piece.
    for (;;) {
      std::size_t next = i;
      bool letter = false;
      while (next < text.size() && (text[next] == ' ' || IsLatinLetter(text[next]))) letter |= text[next++] != ' ';
      k = PlaceholderAt(text, next, values.size());
      if (!letter || k < 0) break;
      piece.append(text, i, next - i).append(*(values.begin() + k));
      i = next + 2;
    }
    // In a left-to-right language the piece is added unchanged.
    out += Isolated(piece);
  }
  return out;
}
