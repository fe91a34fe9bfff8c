// Developer tool: renders one effect on a picture exactly as "Draw !" does after the picture
// was opened, or as the live preview does, and prints the size, time, processor time and a hash
// of the result.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history.h"
#include "app/render/frame_step.h"
#include "app/render/render.h"
#include "app/render/retouch.h"
#include "bench/gap_host.h"
#include "engine/operations/colour.h"
#include "engine/operations/geometry.h"
#include "engine/contract.h"
#include "engine/engine_state.h"
#include "engine/effects/brush_stamps.h"
#include "engine/effects/high_resolution_replay.h"
#include "engine/effects/painting_4.h"
#include "engine/effects/stroke_records.h"
#include "engine/headless_host.h"
#include "engine/store/repository.h"
#include "engine/store/builtin_picture.h"
#include "engine/store/strip_tile.h"
#include "engine/text_list.h"
#include "engine/worker_crew.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/random.h"

namespace {

// Printed alone for --help or -h, and after the message of every usage error.
const char* kUsage =
    "usage: atelvion-render --list\n"
    "       atelvion-render --effect N [--params P0,P1,P2,P3,P4] [--soften] [--texture T,S]\n"
    "                       [--result FILE] [--preview] [--seed S] [--repeat K] [--gaps]\n"
    "                       [--frame STYLE[,MARGIN,NUMBER,GAP]] [--frame-fill RRGGBB] [--frame-line RRGGBB]\n"
    "                       [--tint R,G,B] [--frame-file PNG]\n"
    "                       [--paint-over] [--x2] [--max] [--brush-file FILE]\n"
    "                       [--crop L,T,R,B] [--retouch X,Y[,X2,Y2] [--brush SIZE,STRENGTH[,2]]]\n"
    "                       [--hd F] [--svg FILE] [--helpers N] INPUT OUTPUT\n"
    "  --gaps  also print the longest time between two event pumps, as the window would pump\n"
    "  --frame frames OUTPUT as the finishing step does: STYLE 0 solid, 1 lined, 2 realistic,\n"
    "  3 coloured, 4 triptych, 5 brush strokes, 6 custom; MARGIN 0..5000 (150), NUMBER the\n"
    "  realistic (1..12) or coloured (1..5) frame (1), GAP the triptych's panel distance\n"
    "  0..500 (75).\n"
    "  --paint-over   painting 4 paints over the result (INPUT, or --result) instead of a new canvas\n"
    "  --x2           the \"X 2\" box of paintings 7 and 10\n"
    "  --max          the stroke slider of painting 7 reads \"MAX\"\n"
    "  --brush-file   the user's brush: painting 4's one custom brush, painting 7's and 8's\n"
    "                 picture, painting 10's transparent PNG\n"
    "  --retouch paints one retouch stroke over the result (INPUT or --result) with the current\n"
    "  effect: pressed at X,Y, dragged to X2,Y2, released there; --brush sets its size 5..199\n"
    "  (99), strength 5..100 (100) and, with a third value 2, \"X 2\".\n"
    "  --crop cuts the drawing to L,T,R,B (far edges excluded) as the crop tool does on the result\n"
    "  pane: with --retouch the result before the stroke, which then draws from the part of INPUT\n"
    "  under it; otherwise the drawing just made.\n"
    "  --hd F   painting 4 (effect 7) only: OUTPUT is the painting's strokes replayed at F (1 to\n"
    "           10) times INPUT's size, as the high-resolution window replays them; the replay's\n"
    "           time (and with --gaps its longest gap) is printed apart. With --retouch the stroke\n"
    "           is painted on the replayed picture, drawing from INPUT at its scale\n"
    "  --svg FILE  painting 4 only: also writes the strokes as an SVG drawing of INPUT's size\n"
    "  --helpers N painting 4's helper threads: N of them (0: none) instead of as many as the\n"
    "              processors the process may use allow where they pay; the picture is the same\n"
    "  The line printed gives the render's median time (ms) and the processor time of all its\n"
    "  threads, user and system, over the same run (cpu_ms); with --retouch ms is the stroke's,\n"
    "  from the release to the recorded undo step, and stroke_cpu_ms its processor time.\n";

// Every command-line choice after parsing. The optionals tell an option that was not given apart
// from one given with a default value.
struct Options {
  int effect = -1;
  // When unset, PrepareRun takes the effect's row of Defaults.
  std::optional<std::array<int, 5>> params;
  bool soften = false;
  // first: the texture 0..9 chosen as paper; second: its strength 0..2.
  std::optional<std::pair<int, int>> texture;
  std::string resultFile;
  bool preview = false;
  // Copied into RandSeed at the start of every repetition, so all repeats draw the same random
  // numbers.
  std::uint32_t seed = 0;
  int repeat = 1;
  bool paintOver = false, x2 = false, max = false, gaps = false;
  std::string brushFile;
  // A retouch stroke: pressed at the first point, dragged to the second, released there.
  std::optional<std::pair<TPoint, TPoint>> retouch;
  std::optional<TRect> crop;  // the part of the drawing kept, far edges excluded
  int brushSize = 99, brushStrength = 100;
  bool brushDoubled = false;
  std::string input, output;
  // Set by --frame but also by --frame-line or --tint. Its On flag records whether --frame itself
  // came, which ParseArgs checks at the end.
  std::optional<TFrameSettings> frame;
  TColor frameFill = clBlack;
  std::string frameFile;
  std::optional<double> hd;
  std::string svgFile;
  // When unset, Painting4Helpers is left as the engine has it.
  std::optional<int> helpers;
};

// Errors in the command line. main prints them followed by the usage text and exits with 2, while
// other exceptions exit with 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// strtol must consume the whole text, and the value must lie in [lo, hi]. errno catches values
// beyond long's range, and an empty text is refused because strtol would read it as 0. For
// example, "12x" fails on *end, and "-1" with lo 0 fails the range check.
long ParseInt(const std::string& text, const char* what, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not \"" + text + "\"");
  return v;
}

// The text must be exactly six characters, all read as hexadecimal. "FF8000" gives red 255, green
// 128, blue 0, taken from the number with shifts of 16 and 8 bits.
TColor ParseColour(const std::string& text, const char* what) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (text.size() != 6 || *end != '\0')
    throw UsageError(std::string(what) + " must be six hexadecimal digits RRGGBB, not \"" + text + "\"");
  return RGB(int(v >> 16) & 255, int(v >> 8) & 255, int(v) & 255);
}

// Every comma splits, so "1,,2" gives three parts with an empty middle one, which ParseInt then
// refuses. An empty text gives one empty part.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t pos = 0;
  for (size_t comma; (comma = s.find(',', pos)) != std::string::npos; pos = comma + 1)
    parts.push_back(s.substr(pos, comma - pos));
  parts.push_back(s.substr(pos));
  return parts;
}

// Walks argv once; options and the two picture paths may come in any order. The rules about
// combinations are checked only after everything is read, so their order does not matter. A
// repeated option overwrites the earlier one, except that --frame, --frame-line and --tint each
// merge into the same frame settings.
Options ParseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as this option's value and advances i, so the loop skips it. At the
    // end of argv it throws instead of reading past the end.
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
      // The upper bound is the largest 32-bit value, so the cast below never truncates.
      o.seed = std::uint32_t(ParseInt(value("--seed"), "the seed", 0, 4294967295L));
    } else if (a == "--frame") {
      auto parts = Split(value("--frame"));
      if (parts.size() > 4) throw UsageError("--frame takes STYLE[,MARGIN,NUMBER,GAP]");
      // Starts from settings that --frame-line or --tint may already have filled, so those keep
      // their values whatever the order.
      TFrameSettings f = o.frame.value_or(TFrameSettings{});
      f.On = true;
      f.Style = int(ParseInt(parts[0], "the frame style", 0, 6));
      if (parts.size() > 1) f.Margin = int(ParseInt(parts[1], "the frame margin", 0, 5000));
      if (parts.size() > 2) {
        // The allowed number depends on the style just parsed: style 3 allows 1..5, every other
        // style 1..12. The number is stored as both the realistic and the coloured choice, so
        // whichever one the style reads gets it.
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
    } else if (a == "--paint-over") {
      o.paintOver = true;
    } else if (a == "--x2") {
      o.x2 = true;
    } else if (a == "--max") {
      o.max = true;
    } else if (a == "--brush-file") {
      o.brushFile = value("--brush-file");
    } else if (a == "--retouch") {
      auto parts = Split(value("--retouch"));
      if (parts.size() != 2 && parts.size() != 4) throw UsageError("--retouch takes X,Y or X,Y,X2,Y2");
      std::vector<int> v;
      for (const std::string& p : parts) v.push_back(int(ParseInt(p, "a stroke coordinate", -100000, 100000)));
      TPoint from{v[0], v[1]};
      // With only X,Y the stroke is pressed and released at the same point.
      o.retouch = std::make_pair(from, parts.size() == 4 ? TPoint{v[2], v[3]} : from);
    } else if (a == "--crop") {
      auto parts = Split(value("--crop"));
      if (parts.size() != 4) throw UsageError("--crop takes L,T,R,B");
      int v[4];
      for (int i = 0; i < 4; ++i) v[i] = int(ParseInt(parts[i], "a crop edge", 0, 1000000));
      // Far edges are excluded, so 0,0,100,50 keeps 100x50 pixels. An empty or inverted rectangle
      // is refused here; one reaching beyond the picture is refused later, by CropDrawing.
      if (v[2] <= v[0] || v[3] <= v[1]) throw UsageError("--crop needs L < R and T < B");
      o.crop = Rect(v[0], v[1], v[2], v[3]);
    } else if (a == "--brush") {
      auto parts = Split(value("--brush"));
      if (parts.size() != 2 && parts.size() != 3) throw UsageError("--brush takes SIZE,STRENGTH or SIZE,STRENGTH,2");
      o.brushSize = int(ParseInt(parts[0], "the brush size", 5, 199));
      o.brushStrength = int(ParseInt(parts[1], "the brush strength", 5, 100));
      if (parts.size() == 3 && parts[2] != "2") throw UsageError("the third --brush value can only be 2 (X 2)");
      o.brushDoubled = parts.size() == 3;
    } else if (a == "--hd") {
      const std::string text = value("--hd");
      char* end = nullptr;
      const double f = std::strtod(text.c_str(), &end);
      // Written as !(f >= 1 && f <= 10) so that NaN, which fails every comparison, is refused as
      // well.
      if (text.empty() || *end != '\0' || !(f >= 1.0 && f <= 10.0))
        throw UsageError("--hd takes a factor from 1 to 10, not \"" + text + "\"");
      o.hd = f;
    } else if (a == "--svg") {
      o.svgFile = value("--svg");
    } else if (a == "--helpers") {
      o.helpers = int(ParseInt(value("--helpers"), "the number of helpers", 0, WorkerCrew::kMostHelpers));
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      throw UsageError("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  // The combination rules. For example, --frame-line alone leaves frame set with On false, which a
  // check below refuses, and --hd or --svg needs effect 7 as a full render without --frame.
  if (o.effect < 0) throw UsageError("--effect N is required");
  if (o.retouch && (o.preview || o.frame)) throw UsageError("--retouch goes with neither --preview nor --frame");
  if (positional.size() != 2) throw UsageError("give one INPUT and one OUTPUT picture");
  if (o.frame && !o.frame->On) throw UsageError("--frame-line and --tint need --frame STYLE");
  if (o.frame && o.preview) throw UsageError("--frame frames full renders, not the preview");
  if (o.crop && (o.preview || o.hd || !o.svgFile.empty()))
    throw UsageError("--crop cuts full renders, not the preview or the replay of painting 4");
  if ((o.hd || !o.svgFile.empty()) && (o.effect != 7 || o.preview || o.frame))
    throw UsageError("--hd and --svg replay the strokes of a full render of painting 4 (effect 7) without --frame");
  if (!o.svgFile.empty() && o.retouch) throw UsageError("--svg writes the strokes of a painting, not of a retouch");
  o.input = positional[0];
  o.output = positional[1];
  return o;
}

// Gives EffectName the English text of an id, so --list and the error messages print English
// names.
std::string English(int id) { return EnglishText().Text(id); }

// The processor time of all the process's threads so far, user and system, in milliseconds.
double ProcessorMs() {
  // RUSAGE_SELF sums every thread of the process, so cpu_ms can exceed the wall-clock ms when
  // helper threads share the work.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// Takes its vector by value, so sorting leaves the caller's order alone. An even count averages
// the middle two, e.g. {3,1,4,2} gives 2.5. It needs at least one value; repeat is at least 1, so
// Render always has one.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The largest resident size the process has had (VmHWM), in megabytes.
double PeakMemoryMb() {
  // VmHWM in /proc/self/status is given in kilobytes. If the file cannot be opened or has no such
  // line, the result is 0.
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtod(line + 6, nullptr);
  std::fclose(f);
  return kb / 1024;
}

int List() {
  // One line per built runner: its effect number, a tab, and its English name.
  for (const EffectRunner& r : EffectRunners())
    std::printf("%d\t%s\n", r.effect, EffectName(r.effect, English).c_str());
  return 0;
}

// Sets the host up as the main window is just after INPUT was opened.
void PrepareRun(HeadlessHost& host, const Options& o, const TBitmap& input, const TBitmap& result) {
  // Each repetition starts from the same input and result pictures, so every run begins from
  // identical state.
  host.Source = input;
  host.Result = result;
  // Opening the picture forgets the strokes of an earlier painting.
  ClearStrokeRecords();
  // Opening a picture computes its mean colour, which some effects use as reference levels.
  ComputeMeanColour(host.Source);
  host.Effect = o.effect;
  // --params replaces the whole row; otherwise the effect's defaults apply.
  host.Params = o.params ? *o.params : Defaults[o.effect];
  host.MaxLabels = {};
  // Only the label at index 2 follows --max; the others stay cleared.
  host.MaxLabels[2] = o.max;
  // --x2 sets Double15 and Double28 together.
  host.Double15 = host.Double28 = o.x2;
  host.Soften = o.soften;
  host.Texture = o.texture.has_value();
  host.TextureStrengthItem = o.texture ? o.texture->second : 0;
  host.AbortRender = false;
  host.BatchCancelled = false;
  // --paint-over keeps the current result as the canvas instead of starting a new one.
  host.NewPainting = !o.paintOver;
  // A stroke of the run before left retouch mode on: the painting would not be a main-window run.
  host.RetouchMode = false;
  host.Busy = false;
  host.Frame = o.frame.value_or(TFrameSettings{});
  host.FrameFill = o.frameFill;
  if (o.preview) {
    // The parameters window just shown after opening: zoom 100 %, the first crop near the centre.
    host.ParametersVisible = true;
    // A 220-pixel crop with its origin 110 back from the centre. A 1000x800 input gives origin
    // 390,290; a side of 220 or less starts at 0.
    host.CropSize = 220;
    host.Origin = {input.Width() > 220 ? input.Width() / 2 - 110 : 0,
                   input.Height() > 220 ? input.Height() / 2 - 110 : 0};
  } else {
    host.ParametersVisible = false;
  }
  // Reseeded last, so each repeat draws the same sequence. The hash comparison at the end of
  // Render depends on this.
  RandSeed = o.seed;
}

// The user's brush as the parameters window would have loaded it for the effect.
void UseBrushFile(HeadlessHost& host, const Options& o) {
  TRepository& store = host.Repository();
  // Effects 7, 15, 20 and 28 each load the file differently. Any other effect with --brush-file is
  // a usage error, raised only after Render has installed the host.
  if (o.effect == 7) {
    host.Painting4Brushes = {MakeCustomBrush(ReadImageFile32(o.brushFile))};
    host.Painting4Custom = true;
  } else if (o.effect == 15 || o.effect == 20) {
    store.LoadCustomBrush(o.brushFile);
    host.CustomBrush = true;
  } else if (o.effect == 28) {
    store.LoadPaintBrush3D(o.brushFile);
  } else {
    throw UsageError("--brush-file serves paintings 4, 7, 8 and 10 (effects 7, 15, 20, 28)");
  }
}

// The crop tool's cut of the drawing; a rectangle that leaves the drawing is refused.
void CropDrawing(TBitmap& drawing, const TRect& r) {
  // Only the far edges need checking here, since ParseArgs already ensured L < R, T < B and no
  // negative value. For example, R 1200 on a 1000-wide drawing throws, naming both the rectangle
  // and the size.
  if (r.Right > drawing.Width() || r.Bottom > drawing.Height())
    throw std::runtime_error("--crop " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                             std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " leaves the " +
                             std::to_string(drawing.Width()) + "x" + std::to_string(drawing.Height()) + " drawing");
  CropBitmap(drawing, r.Left, r.Top, r.Right, r.Bottom);
}

// One retouch stroke on the result as the main window paints it: the result is the history's
// current result step, the stroke keeps its starting brush, and the release draws and blends
// the effect and records the new step. [t0, t1] spans the release to the recorded step.
// `pairing` is where the result lies over the source (by default, where a new drawing lies).
// `replay`: the result is the high-resolution replay. `cpuMs` gets the processor time of all
// threads over [t0, t1].
TRect Retouch(GapHost& host, const Options& o, std::chrono::steady_clock::time_point& t0,
              std::chrono::steady_clock::time_point& t1, double& cpuMs,
              std::optional<TRetouchPairing> pairing = std::nullopt, bool replay = false) {
  // The pairing is computed before the cut, from the uncropped result against the source, so the
  // stroke later draws from the part of the source under the kept area.
  if (o.crop) {
    pairing = PairingAfterResultCrop(RetouchPairingOf(host.Source, host.Result), *o.crop);
    CropDrawing(host.Result, *o.crop);
  }
  // A fresh history holds the result before the stroke as its current step. The save after the
  // release then records the stroke as a new step.
  THistory history;
  history.SaveToHistory(kHistoryResult, host.Result, "");
  host.RetouchMode = true;
  host.BrushStrength = o.brushStrength;
  // The brush tip comes from a built-in picture; if it is missing, nothing can be stamped, so the
  // run ends.
  const TBitmap tip = BuiltinPicture("TForm13/Image4.png", PixelFormat::pf24bit);
  if (tip.Empty()) throw std::runtime_error("the built-in brush tip is missing");
  TRetouchStroke stroke;
  const auto [from, to] = *o.retouch;
  // The brush is fixed when the stroke begins. StampAlong then stamps from the press to the
  // release point before timing starts, so the timed span covers only the release.
  stroke.Begin(host.Result, MakeRetouchBrush(tip, o.brushSize, o.brushDoubled));
  StampAlong(stroke, host.Result, from, to);
  t0 = std::chrono::steady_clock::now();
  const double cpu0 = ProcessorMs();
  // The gap measurement starts at the release, so stamping is not counted as a gap between pumps.
  host.last = t0;
  host.Busy = true;
  const TRetouchStroke::TEnd end = stroke.End(host.Source, host.Result, to.X, to.Y, o.effect, pairing, replay);
  // NoPatchCase means the effect cannot retouch. The stroke is cancelled on the result and Busy
  // cleared before the error is thrown.
  if (end.Outcome == TRetouchStroke::TOutcome::NoPatchCase) {
    stroke.Cancel(host.Result);
    host.Busy = false;
    throw std::runtime_error(EffectNotAvailableMessage(o.effect));
  }
  stroke.Finish();
  host.Busy = false;
  // Pump runs while the step is saved, as the window keeps its events moving. A failed save ends
  // the run with an error.
  if (!history.SaveToHistory(kHistoryResult, host.Result, "", [] { Pump(); }))
    throw std::runtime_error("the stroke's undo step could not be recorded");
  t1 = std::chrono::steady_clock::now();
  cpuMs = ProcessorMs() - cpu0;
  return end.Box;
}

int Render(const Options& o) {
  // An effect number in range may still have no runner. That is reported with exit code 2, like a
  // usage error.
  const EffectRunner* runner = FindEffectRunner(o.effect);
  if (!runner) {
    std::fprintf(stderr, "atelvion-render: effect %d (%s) is not built yet\n", o.effect,
                 EffectName(o.effect, English).c_str());
    return 2;
  }
  GapHost host;
  // Pumps at most every 25 ms, as the window does.
  host.PumpInterval = 25;
  // The engine reaches the host through SetHost. It stays installed through every run and the SVG
  // output, and is cleared before the picture is written.
  SetHost(&host);
  InitEngineState();
  // The parameters window copies the chosen paper into the texture tile.
  if (o.texture) SelectPaperTexture(host.Repository(), o.texture->first);
  if (!o.brushFile.empty()) UseBrushFile(host, o);
  TBitmap input = ReadImageFile(o.input);
  // The custom frame is recognised by its content, not by its file name; anything that is not a
  // PNG is refused.
  if (!o.frameFile.empty()) {
    // The custom frame: a PNG picture, its alpha kept.
    const std::vector<std::uint8_t> bytes = ReadFileBytes(o.frameFile);
    if (DetectImageType(bytes) != ImageFileType::Png)
      throw std::runtime_error("the frame \"" + o.frameFile + "\" is not a PNG picture");
    host.TransparentFrame = DecodePng(bytes, PixelFormat::pf32bit);
  } else {
    host.TransparentFrame = BuiltinPicture("Form1/TransparentFrame.png", PixelFormat::pf32bit);
  }
  // Without --result, the drawing starts from the input picture itself.
  TBitmap result = o.resultFile.empty() ? input : ReadImageFile(o.resultFile);

  if (o.helpers) Painting4Helpers = *o.helpers;
  std::vector<double> times, cpuTimes, replayTimes, strokeCpuTimes;
  double replayGap = 0, replayPeak = 0;
  int replayGapAt = -1;
  std::vector<std::uint64_t> hashes;
  TBitmap out;
  TRect box;
  // Each repetition resets the host with PrepareRun, times one render and hashes its picture. Only
  // the last picture is written, but every hash must match the first.
  for (int k = 0; k < o.repeat; ++k) {
    PrepareRun(host, o, input, result);
    std::chrono::steady_clock::time_point t0, t1;
    double strokeCpu = 0;
    // Taken before the branch, so cpu_ms covers the whole branch, including the frame and crop
    // steps or the stroke's setup.
    const double cpu0 = ProcessorMs();
    // With --hd the stroke waits until after the replay, so this branch renders and times the
    // painting itself.
    if (o.retouch && !o.hd) {
      box = Retouch(host, o, t0, t1, strokeCpu);
    } else {
      t0 = std::chrono::steady_clock::now();
      host.last = t0;
      if (o.preview) {
        RunPreviewCase();
      } else {
        runner->method();
        host.Busy = false;
        // The frame step as "Draw !" ends with it; without --frame it only brings the result to
        // the source's size.
        if (o.frame) FrameStep(input.Width(), input.Height());
        // The crop is applied after the frame step, so it cuts the framed drawing.
        if (o.crop) CropDrawing(host.Result, *o.crop);
      }
      t1 = std::chrono::steady_clock::now();
    }
    cpuTimes.push_back(ProcessorMs() - cpu0);
    host.Note();
    if (o.hd) {
      // The high-resolution window's OK: Busy set, the replay, which ends it.
      const double paintingGap = host.longest;
      const int paintingGapAt = host.longestAt;
      host.Restart();
      host.AbortRender = false;
      host.Busy = true;
      const auto r0 = std::chrono::steady_clock::now();
      RenderStrokesHD(*o.hd);
      host.Note();
      replayTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count());
      // The process's high-water mark after the replay, so it also counts everything the process
      // held before.
      replayPeak = PeakMemoryMb();
      if (host.longest > replayGap) {
        replayGap = host.longest;
        replayGapAt = host.longestAt;
      }
      host.longest = paintingGap;
      host.longestAt = paintingGapAt;
      // As the window does after the replay: the stroke draws from the photo at the picture's scale.
      if (o.retouch) box = Retouch(host, o, t0, t1, strokeCpu, RetouchPairingStretched(host.Source, host.Result), true);
    }
    // t0 and t1 span the render, or the stroke when --retouch is given, because Retouch overwrites
    // them.
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (o.retouch) strokeCpuTimes.push_back(strokeCpu);
    // A preview run's picture is PreviewResult; a full run's is Result.
    out = o.preview ? host.PreviewResult : host.Result;
    hashes.push_back(PictureHash(out));
  }
  // Messages the engine would have shown go to standard error, after all runs.
  for (const std::string& m : host.Messages) std::fprintf(stderr, "message: %s\n", m.c_str());
  if (!o.svgFile.empty()) {
    // The SVG uses INPUT's size and the stroke records left by the last run.
    const std::string text = SvgFileText(input.Width(), input.Height(), Strokes().SvgLines);
    WriteFileBytes(o.svgFile, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  SetHost(nullptr);
  WriteImageFile(o.output, out);
  // ms and cpu_ms are medians over the runs, while hash is the first run's. replay_ms below takes
  // the upper middle value of an even count, without averaging.
  std::printf("effect=%d size=%dx%d ms=%.1f cpu_ms=%.1f hash=%016" PRIx64, o.effect, out.Width(), out.Height(),
              Median(times), Median(cpuTimes), hashes.front());
  // Painting 4's stroke records after the last run.
  if (o.effect == 7) std::printf(" strokes=%zu svg=%zu", Strokes().StrokeList.size(), Strokes().SvgLines.size());
  if (o.retouch) std::printf(" box=%d,%d,%d,%d", box.Left, box.Top, box.Right, box.Bottom);
  if (o.hd) {
    std::sort(replayTimes.begin(), replayTimes.end());
    std::printf(" replay=%g replay_ms=%.1f peak_mb=%.0f", *o.hd, replayTimes[replayTimes.size() / 2], replayPeak);
  }
  if (o.retouch) std::printf(" stroke_cpu_ms=%.1f", Median(strokeCpuTimes));
  std::printf("\n");
  if (o.gaps) {
    std::printf("longest gap between pumps: %.0f ms", host.longest);
    // The progress percentage is printed only when the host recorded one.
    if (host.longestAt >= 0) std::printf(" (ending at %d %% of the progress)", host.longestAt);
    std::printf("\n");
    if (o.hd) {
      std::printf("longest gap between pumps of the replay: %.0f ms", replayGap);
      if (replayGapAt >= 0) std::printf(" (ending at %d %% of the progress)", replayGapAt);
      std::printf("\n");
    }
  }
  // A run whose hash differs from the first makes the exit code 1, after the picture and the
  // timings have already been written.
  for (std::uint64_t h : hashes)
    if (h != hashes.front()) {
      std::fprintf(stderr, "atelvion-render: the %d runs gave different pictures\n", o.repeat);
      return 1;
    }
  return 0;
}

}  // namespace

// --list and --help are recognised only as the sole argument; everything else goes to ParseArgs.
// Exit codes: 0 for success, 1 for differing runs or any other error, 2 for a usage error or an
// effect not built.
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
