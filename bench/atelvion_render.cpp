// Developer tool: renders one effect on a picture exactly as "Draw !" does after the picture
// was opened, or as the live preview does, and prints the size, time and a hash of the result.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/render/frame_step.h"
#include "app/render/render.h"
#include "bench/gap_host.h"
#include "engine/operations/colour.h"
#include "engine/contract.h"
#include "engine/engine_state.h"
#include "engine/headless_host.h"
#include "engine/store/builtin_picture.h"
#include "engine/store/strip_tile.h"
#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/random.h"

namespace {

const char* kUsage =
    "usage: atelvion-render --list\n"
    "       atelvion-render --effect N [--params P0,P1,P2,P3,P4] [--soften] [--texture T,S]\n"
    "                       [--result FILE] [--preview] [--seed S] [--repeat K] [--gaps]\n"
    "                       [--frame STYLE[,MARGIN,NUMBER,GAP]] [--frame-fill RRGGBB] [--frame-line RRGGBB]\n"
    "                       [--tint R,G,B] [--frame-file PNG] INPUT OUTPUT\n"
    "  --gaps  also print the longest time between two event pumps, as the window would pump\n"
    "  --frame frames OUTPUT as the finishing step does: STYLE 0 solid, 1 lined, 2 realistic,\n"
    "  3 coloured, 4 triptych, 5 brush strokes, 6 custom; MARGIN 0..5000 (150), NUMBER the\n"
    "  realistic (1..12) or coloured (1..5) frame (1), GAP the triptych's panel distance\n"
    "  0..500 (75).\n";

struct Options {
  int effect = -1;
  std::optional<std::array<int, 5>> params;
  bool soften = false;
  std::optional<std::pair<int, int>> texture;
  std::string resultFile;
  bool preview = false;
  std::uint32_t seed = 0;
  int repeat = 1;
  bool gaps = false;
  std::string input, output;
  std::optional<TFrameSettings> frame;
  TColor frameFill = clBlack;
  std::string frameFile;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

long ParseInt(const std::string& text, const char* what, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not \"" + text + "\"");
  return v;
}

TColor ParseColour(const std::string& text, const char* what) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (text.size() != 6 || *end != '\0')
    throw UsageError(std::string(what) + " must be six hexadecimal digits RRGGBB, not \"" + text + "\"");
  return RGB(int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255);
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t pos = 0;
  for (size_t comma; (comma = s.find(',', pos)) != std::string::npos; pos = comma + 1)
    parts.push_back(s.substr(pos, comma - pos));
  parts.push_back(s.substr(pos));
  return parts;
}

Options ParseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (a == "--effect") {
      o.effect = int(ParseInt(value("--effect"), "the effect", 0, kEffectCount - 1));
    } else if (a == "--params") {
      auto parts = Split(value("--params"));
      if (parts.size() != 5) throw UsageError("--params takes five values P0,P1,P2,P3,P4");
      std::array<int, 5> p{};
      for (int k = 0; k < 5; ++k) p[k] = int(ParseInt(parts[k], "a parameter", 0, 360));
      o.params = p;
    } else if (a == "--soften") {
      o.soften = true;
    } else if (a == "--texture") {
      auto parts = Split(value("--texture"));
      if (parts.size() != 2) throw UsageError("--texture takes T,S: a texture 0..9 and a strength 0..2");
      o.texture = std::make_pair(int(ParseInt(parts[0], "the texture", 0, 9)),
                                 int(ParseInt(parts[1], "the texture strength", 0, 2)));
    } else if (a == "--result") {
      o.resultFile = value("--result");
    } else if (a == "--preview") {
      o.preview = true;
    } else if (a == "--seed") {
      o.seed = std::uint32_t(ParseInt(value("--seed"), "the seed", 0, 4294967295L));
    } else if (a == "--frame") {
      auto parts = Split(value("--frame"));
      if (parts.size() > 4) throw UsageError("--frame takes STYLE[,MARGIN,NUMBER,GAP]");
      TFrameSettings f = o.frame.value_or(TFrameSettings{});
      f.On = true;
      f.Style = int(ParseInt(parts[0], "the frame style", 0, 6));
      if (parts.size() > 1) f.Margin = int(ParseInt(parts[1], "the frame margin", 0, 5000));
      if (parts.size() > 2) {
        const int n = int(ParseInt(parts[2], "the frame number", 1, f.Style == 3 ? 5 : 12));
        f.RealisticNumber = n;
        f.ColouredNumber = n;
      }
      if (parts.size() > 3) f.Gap = int(ParseInt(parts[3], "the panel distance", 0, 500));
      o.frame = f;
    } else if (a == "--frame-fill") {
      o.frameFill = ParseColour(value("--frame-fill"), "--frame-fill");
    } else if (a == "--frame-line") {
      TFrameSettings f = o.frame.value_or(TFrameSettings{});
      f.LineColour = ParseColour(value("--frame-line"), "--frame-line");
      o.frame = f;
    } else if (a == "--tint") {
      auto parts = Split(value("--tint"));
      if (parts.size() != 3) throw UsageError("--tint takes R,G,B, each -255..255");
      TFrameSettings f = o.frame.value_or(TFrameSettings{});
      for (int k = 0; k < 3; ++k) f.Tint[k] = int(ParseInt(parts[std::size_t(k)], "a tint", -255, 255));
      o.frame = f;
    } else if (a == "--frame-file") {
      o.frameFile = value("--frame-file");
    } else if (a == "--gaps") {
      o.gaps = true;
    } else if (a == "--repeat") {
      o.repeat = int(ParseInt(value("--repeat"), "the repeat count", 1, 1000));
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      throw UsageError("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (o.effect < 0) throw UsageError("--effect N is required");
  if (positional.size() != 2) throw UsageError("give one INPUT and one OUTPUT picture");
  if (o.frame && !o.frame->On) throw UsageError("--frame-line and --tint need --frame STYLE");
  if (o.frame && o.preview) throw UsageError("--frame frames full renders, not the preview");
  o.input = positional[0];
  o.output = positional[1];
  return o;
}

std::string English(int id) { return EnglishText().Text(id); }

int List() {
  for (const EffectRunner& r : EffectRunners())
    std::printf("%d\t%s\n", r.effect, EffectName(r.effect, English).c_str());
  return 0;
}

// Sets the host up as the main window is just after INPUT was opened.
void PrepareRun(HeadlessHost& host, const Options& o, const TBitmap& input, const TBitmap& result) {
  host.Source = input;
  host.Result = result;
  // Opening a picture computes its mean colour, which some effects use as reference levels.
  ComputeMeanColour(host.Source);
  host.Effect = o.effect;
  host.Params = o.params ? *o.params : Defaults[o.effect];
  host.MaxLabels = {};
  host.Soften = o.soften;
  host.Texture = o.texture.has_value();
  host.TextureStrengthItem = o.texture ? o.texture->second : 0;
  host.AbortRender = false;
  host.BatchCancelled = false;
  host.NewPainting = true;
  host.Busy = false;
  host.Frame = o.frame.value_or(TFrameSettings{});
  host.FrameFill = o.frameFill;
  if (o.preview) {
    // The parameters window just shown after opening: zoom 100 %, the first crop near the centre.
    host.ParametersVisible = true;
    host.CropSize = 220;
    host.Origin = {input.Width() > 220 ? input.Width() / 2 - 110 : 0,
                   input.Height() > 220 ? input.Height() / 2 - 110 : 0};
  } else {
    host.ParametersVisible = false;
  }
  RandSeed = o.seed;
}

int Render(const Options& o) {
  const EffectRunner* runner = FindEffectRunner(o.effect);
  if (!runner) {
    std::fprintf(stderr, "atelvion-render: effect %d (%s) is not built yet\n", o.effect,
                 EffectName(o.effect, English).c_str());
    return 2;
  }
  // Pumps at most every 25 ms, as the window does, and measures the longest stretch without one.
  GapHost host;
  host.PumpInterval = 25;
  SetHost(&host);
  InitEngineState();
  // The parameters window copies the chosen paper into the texture tile.
  if (o.texture) SelectPaperTexture(host.Repository(), o.texture->first);
  TBitmap input = ReadImageFile(o.input);
  if (!o.frameFile.empty()) {
    // The custom frame: a PNG picture, its alpha kept.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(o.frameFile);
    if (DetectImageType(bytes) != ImageFileType::Png)
      throw std::runtime_error("the frame \"" + o.frameFile + "\" is not a PNG picture");
    host.TransparentFrame = DecodePng(bytes, PixelFormat::pf32bit);
  } else {
    host.TransparentFrame = BuiltinPicture("Form1/TransparentFrame.png", PixelFormat::pf32bit);
  }
  TBitmap result = o.resultFile.empty() ? input : ReadImageFile(o.resultFile);

  std::vector<double> times;
  std::vector<std::uint64_t> hashes;
  TBitmap out;
  for (int k = 0; k < o.repeat; ++k) {
    PrepareRun(host, o, input, result);
    auto t0 = std::chrono::steady_clock::now();
    host.last = t0;
    if (o.preview) {
      RunPreviewCase();
    } else {
      runner->method();
      host.Busy = false;
      // The frame step as "Draw !" ends with it; without --frame it only brings the result to
      // the source's size.
      if (o.frame) FrameStep(input.Width(), input.Height());
    }
    auto t1 = std::chrono::steady_clock::now();
    host.longest = std::max(host.longest, std::chrono::duration<double, std::milli>(t1 - host.last).count());
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    out = o.preview ? host.PreviewResult : host.Result;
    hashes.push_back(PictureHash(out));
  }
  for (const std::string& m : host.Messages) std::fprintf(stderr, "message: %s\n", m.c_str());
  SetHost(nullptr);
  WriteImageFile(o.output, out);
  std::sort(times.begin(), times.end());
  double median = times.size() % 2 ? times[times.size() / 2]
                                   : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
  std::printf("effect=%d size=%dx%d ms=%.1f hash=%016" PRIx64 "\n", o.effect, out.Width(), out.Height(), median,
              hashes.front());
  if (o.gaps) std::printf("longest gap between pumps: %.0f ms\n", host.longest);
  for (std::uint64_t h : hashes)
    if (h != hashes.front()) {
      std::fprintf(stderr, "atelvion-render: the %d runs gave different pictures\n", o.repeat);
      return 1;
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) return List();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    return Render(ParseArgs(argc, argv));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "atelvion-render: %s\n%s", e.what(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "atelvion-render: %s\n", e.what());
    return 1;
  }
}
