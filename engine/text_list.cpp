#include "engine/text_list.h"

#include "resources/embedded.h"

TextList TextList::Parse(std::string_view data) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  std::vector<std::string> lines;
  while (!data.empty()) {
    std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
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
  return Parse(std::string_view(reinterpret_cast<const char*>(f->data), f->size));
}

const TextList& EnglishText() {
  static const TextList list = TextList::Builtin("lang/English.txt");
  return list;
}

const std::vector<TextList>& EveryLanguageText() {
  static const std::vector<TextList> tables = [] {
    std::vector<TextList> out;
    for (const EmbeddedFile& f : EmbeddedFiles()) {
      const std::string_view name = f.name;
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
  for (const TextList& table : EveryLanguageText())
    if (WithoutBlanks(nameIn(table)) == name) return true;
  return false;
}

LanguageTexts::LanguageTexts(TextList texts)
    : list(std::move(texts)),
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
  static LanguageTexts current(EnglishText());
  return current;
}
}  // namespace

const LanguageTexts& CurrentLanguage() { return Current(); }

void SetCurrentLanguage(TextList texts) { Current() = LanguageTexts(std::move(texts)); }

std::string CurrentTextWith(int id, std::initializer_list<std::string_view> values) {
  const std::string text = CurrentText(id);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const std::size_t k = std::size_t(next - '1');
    if (text[i] == '%' && next >= '1' && next <= '9' && k < values.size()) {
      out += *(values.begin() + k);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
