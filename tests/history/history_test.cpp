#include "app/history/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/imageio.h"

namespace {

using TStatus = THistoryRestore::TStatus;

// Stores the colour of the top-left pixel and the size, padded to 7 + width × height bytes so
// that tests control snapshot sizes; decoding gives a picture of that size in that colour.
class TFakeCodec : public THistoryCodec {
 public:
  bool FailEncode = false;
  bool FailDecode = false;

  std::vector<std::uint8_t> Encode(const TBitmap& picture) const override {
    if (FailEncode) throw std::runtime_error("cannot encode");
    const TColor c = picture.Pixel(0, 0);
    std::vector<std::uint8_t> bytes = {
        std::uint8_t(GetRValue(c)),          std::uint8_t(GetGValue(c)),
        std::uint8_t(GetBValue(c)),          std::uint8_t(picture.Width() & 255),
        std::uint8_t(picture.Width() >> 8),  std::uint8_t(picture.Height() & 255),
        std::uint8_t(picture.Height() >> 8)};
    bytes.resize(bytes.size() + std::size_t(picture.Width()) * std::size_t(picture.Height()));
    return bytes;
  }
  TBitmap Decode(std::span<const std::uint8_t> b) const override {
    if (FailDecode) throw std::runtime_error("damaged snapshot");
    TBitmap picture(b[3] | b[4] << 8, b[5] | b[6] << 8);
    picture.Fill(RGB(b[0], b[1], b[2]));
    return picture;
  }
};

// A 3 × 3 picture (a 16-byte snapshot) whose colour is `id`.
TBitmap Pic(int id, int size = 3) {
  TBitmap picture(size, size);
  picture.Fill(TColor(id));
  return picture;
}

int IdOf(const TBitmap& picture) { return int(picture.Pixel(0, 0)); }

class HistoryTest : public ::testing::Test {
 protected:
  explicit HistoryTest(std::uint64_t budget = kHistoryDefaultBudget) {
    auto codec = std::make_unique<TFakeCodec>();
    Codec = codec.get();
    History = std::make_unique<THistory>(std::move(codec), budget);
  }

  // The two steps the main window records when it starts.
  void StartUp() {
    ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(1), "start.jpg"));
    ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(2), ""));
  }

  void ExpectRestored(const THistoryRestore& r, int kind, int id, const std::string& text) {
    ASSERT_EQ(r.Status, TStatus::Restored) << r.Error;
    EXPECT_EQ(r.Kind, kind);
    EXPECT_EQ(IdOf(r.Picture), id);
    EXPECT_EQ(r.Text, text);
  }

  TFakeCodec* Codec = nullptr;
  std::unique_ptr<THistory> History;
};

TEST_F(HistoryTest, StartUpStepsAreTheFloor) {
  StartUp();
  EXPECT_EQ(History->HistoryCount(), 2);
  EXPECT_FALSE(History->CanUndo());
  EXPECT_FALSE(History->CanRedo());

  // Undo at the floor hands back the current result again and stays.
  ExpectRestored(History->Undo(), kHistoryResult, 2, "");
  EXPECT_EQ(History->HistoryCount(), 2);
  EXPECT_EQ(History->ResultSnapshotTop(), 0);
  EXPECT_FALSE(History->CanRedo());
  EXPECT_EQ(History->Redo().Status, TStatus::Nothing);
}

TEST_F(HistoryTest, OpeningAPictureUndoesResultThenSource) {
  StartUp();
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(3), "Pencil"));
  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(4), "photo.jpg"));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(5), ""));
  EXPECT_TRUE(History->CanUndo());

  ExpectRestored(History->Undo(), kHistoryResult, 3, "Pencil");
  ExpectRestored(History->Undo(), kHistorySource, 1, "start.jpg");
  EXPECT_EQ(History->HistoryCount(), 3);
  ExpectRestored(History->Undo(), kHistoryResult, 2, "");
  EXPECT_EQ(History->HistoryCount(), 2);
  EXPECT_FALSE(History->CanUndo());

  // And forward again in the same order.
  ExpectRestored(History->Redo(), kHistoryResult, 3, "Pencil");
  ExpectRestored(History->Redo(), kHistorySource, 4, "photo.jpg");
  ExpectRestored(History->Redo(), kHistoryResult, 5, "");
  EXPECT_FALSE(History->CanRedo());
}

TEST_F(HistoryTest, UndoAfterEffectAndRedoAtTheEnd) {
  StartUp();
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(3), "Pencil"));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(4), "Oil"));

  ExpectRestored(History->Undo(), kHistoryResult, 3, "Pencil");
  EXPECT_EQ(History->SourceSnapshotTop(), 0);  // the source is not part of it
  EXPECT_TRUE(History->CanRedo());
  ExpectRestored(History->Redo(), kHistoryResult, 4, "Oil");
  EXPECT_FALSE(History->CanRedo());

  const std::uint64_t bytes = History->SnapshotBytes();
  EXPECT_EQ(History->Redo().Status, TStatus::Nothing);
  EXPECT_EQ(History->HistoryCount(), 4);
  EXPECT_EQ(History->ResultSnapshotTop(), 2);
  EXPECT_EQ(History->SnapshotBytes(), bytes);
}

TEST_F(HistoryTest, NewStepDiscardsTheRedoSteps) {
  StartUp();
  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(3), "a.jpg"));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(4), "Pencil"));
  History->Undo();
  History->Undo();
  ASSERT_TRUE(History->CanRedo());

  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(5), "Oil"));
  EXPECT_FALSE(History->CanRedo());
  EXPECT_EQ(History->HistoryCount(), 3);
  EXPECT_EQ(History->HistoryKind(4), 0);
  EXPECT_EQ(History->SourceSnapshotCount(), 1u);
  EXPECT_EQ(History->ResultSnapshotCount(), 2u);
  EXPECT_EQ(History->SnapshotBytes(), 3u * 16u);
  ExpectRestored(History->Undo(), kHistoryResult, 2, "");
}

struct TStep {
  int Kind, Id;
  std::string Text;
};

// Undoes down to the floor, checking every step against the previous step of its kind.
void ExpectUndoChain(THistory& history, std::vector<TStep> steps) {
  ASSERT_EQ(int(steps.size()), history.HistoryCount());
  while (history.CanUndo()) {
    const TStep current = steps.back();
    steps.pop_back();
    int j = int(steps.size()) - 1;
    while (j >= 0 && steps[j].Kind != current.Kind) --j;
    ASSERT_GE(j, 0);
    const THistoryRestore r = history.Undo();
    ASSERT_TRUE(r.Restored());
    ASSERT_EQ(r.Kind, current.Kind);
    ASSERT_EQ(IdOf(r.Picture), steps[j].Id) << "at step " << steps.size() + 1;
    ASSERT_EQ(r.Text, steps[j].Text);
    ASSERT_EQ(history.HistoryCount(), int(steps.size()));
  }
  EXPECT_EQ(history.HistoryCount(), 2);
}

TEST_F(HistoryTest, The511thStepDropsTheOldest) {
  std::vector<TStep> steps = {{kHistorySource, 1, "start.jpg"}, {kHistoryResult, 2, ""}};
  StartUp();
  for (int n = 3; n <= 511; ++n) {
    const int kind = n % 3 == 0 ? kHistorySource : kHistoryResult;
    const std::string text = (kind == kHistorySource ? "s" : "r") + std::to_string(n);
    ASSERT_TRUE(History->SaveToHistory(kind, Pic(n), text));
    steps.push_back({kind, n, text});
  }
  steps.erase(steps.begin());
  EXPECT_EQ(History->HistoryCount(), kHistoryMaxSteps);
  EXPECT_EQ(History->HistoryKind(1), kHistoryResult);
  EXPECT_EQ(History->SourceSnapshotName(0), "s3");
  ExpectUndoChain(*History, steps);
}

// When the oldest step is the only picture of its kind, the one after it goes instead, so the
// step that changes that kind next can still be undone.
TEST_F(HistoryTest, DroppingKeepsTheLastSnapshotOfAKind) {
  StartUp();
  for (int n = 3; n <= 511; ++n)
    ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(n), "r" + std::to_string(n)));
  EXPECT_EQ(History->HistoryCount(), kHistoryMaxSteps);
  EXPECT_EQ(History->HistoryKind(1), kHistorySource);
  EXPECT_EQ(History->ResultSnapshotCaption(0), "r3");

  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(600), "new.jpg"));
  ExpectRestored(History->Undo(), kHistorySource, 1, "start.jpg");
}

// Every step keeps where the drawing lay over the photo after it and whether that drawing was
// the replay; undo and redo hand back those of the step they reach, also after the oldest steps
// went (here the one after the first, the only source step, so later steps move down in the
// middle of the list).
TEST_F(HistoryTest, EachStepKeepsItsPairingAndReplayMark) {
  auto pairing = [](int n) {
    TRetouchPairing p;
    p.Offset = {n, -n};
    return p;
  };
  auto offsetOf = [](const THistoryRestore& r) { return r.Pairing ? r.Pairing->Offset.X : 0; };
  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(1), "start.jpg"));
  for (int n = 2; n <= 520; ++n)
    ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(n), "", {},
                                       {n % 5 == 0 ? std::nullopt : std::optional(pairing(n)), n % 3 == 0}));
  for (int n = 519; n >= 515; --n) {
    const THistoryRestore r = History->Undo();
    ASSERT_EQ(IdOf(r.Picture), n);
    EXPECT_EQ(offsetOf(r), n % 5 == 0 ? 0 : n) << n;
    EXPECT_EQ(r.Replay, n % 3 == 0) << n;
  }
  const THistoryRestore redone = History->Redo();
  EXPECT_EQ(IdOf(redone.Picture), 516);
  EXPECT_EQ(offsetOf(redone), 516);
  EXPECT_TRUE(redone.Replay);
}

// A step of one kind leaves the other pane's picture as the last step of that kind recorded it,
// and undo and redo say so: landing on a source step, the replay marks are those of the drawing
// recorded before it; landing on a result step, the resolution is that of the photo before it.
// So undoing one of the two steps of a paste or a resize shows the drawing's own state.
TEST_F(HistoryTest, UndoAndRedoGiveEachPaneTheNotesOfItsOwnLastStep) {
  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(1), "lake.png", {}, {.Dpi = 350}));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(2), "Painting"));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(3), "Painting", {},
                                     {.Replay = true, .ReplayName = "lake.png"}));
  // A paste: the new photo and its copy as the drawing.
  ASSERT_TRUE(History->SaveToHistory(kHistorySource, Pic(4), "pasted", {}, {.Dpi = 300}));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(5), ""));
  const struct {
    bool undo;
    int id;  // the picture brought back
    bool replay;
    const char* replayName;
    int dpi;
  } steps[] = {
      {true, 3, true, "lake.png", 300},   // the pasted photo over the replay
      {true, 1, true, "lake.png", 350},   // the photo over the replay
      {true, 2, false, "", 350},          // the painting
      {false, 3, true, "lake.png", 350},  // the replay again
      {false, 4, true, "lake.png", 300},
      {false, 5, false, "", 300},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(History->HistoryCount());
    const THistoryRestore r = s.undo ? History->Undo() : History->Redo();
    ASSERT_TRUE(r.Restored());
    EXPECT_EQ(IdOf(r.Picture), s.id);
    EXPECT_EQ(r.Replay, s.replay);
    EXPECT_EQ(r.ReplayName, s.replayName);
    EXPECT_EQ(r.Dpi, s.dpi);
  }
}

class HistoryBudgetTest : public HistoryTest {
 protected:
  HistoryBudgetTest() : HistoryTest(5 * 16) {}  // five small snapshots
};

TEST_F(HistoryBudgetTest, OldestStepsGoWhenOverBudget) {
  StartUp();
  for (int n = 3; n <= 6; ++n) {
    const int kind = n == 6 ? kHistorySource : kHistoryResult;
    ASSERT_TRUE(History->SaveToHistory(kind, Pic(n), "t" + std::to_string(n)));
  }
  EXPECT_EQ(History->HistoryKind(1), kHistoryResult);  // the start source went
  EXPECT_EQ(History->HistoryCount(), 5);
  EXPECT_EQ(History->SnapshotBytes(), 80u);

  // A snapshot over the whole budget keeps only itself and the other kind's last snapshot.
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(7, 20), "huge"));
  EXPECT_EQ(History->HistoryCount(), 2);
  EXPECT_EQ(History->HistoryKind(1), kHistorySource);
  EXPECT_EQ(History->SnapshotBytes(), 16u + 407u);
  EXPECT_FALSE(History->CanUndo());

  // The next small step lets the big one go.
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(8), "small"));
  EXPECT_EQ(History->HistoryCount(), 2);
  EXPECT_EQ(History->SnapshotBytes(), 32u);
  ExpectRestored(History->Undo(), kHistoryResult, 8, "small");
}

TEST_F(HistoryBudgetTest, RemainingStepsUndoInOrder) {
  std::vector<TStep> steps = {{kHistorySource, 1, "start.jpg"}, {kHistoryResult, 2, ""}};
  StartUp();
  for (int n = 3; n <= 12; ++n) {
    const int kind = n % 2 ? kHistorySource : kHistoryResult;
    ASSERT_TRUE(History->SaveToHistory(kind, Pic(n), "t" + std::to_string(n)));
    steps.push_back({kind, n, "t" + std::to_string(n)});
  }
  steps.erase(steps.begin(), steps.end() - 5);
  EXPECT_LE(History->SnapshotBytes(), History->Budget());
  ExpectUndoChain(*History, steps);
}

TEST_F(HistoryTest, RefusedStepsChangeNothing) {
  StartUp();
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(3), "Pencil"));
  History->Undo();  // a redo step that a refused push must not discard

  struct TCase {
    const char* What;
    int Kind;
    TBitmap Picture;
    bool FailEncode;
  };
  const TCase cases[] = {
      {"empty picture", kHistoryResult, TBitmap(), false},
      {"zero width", kHistorySource, TBitmap(0, 5), false},
      {"zero height", kHistoryResult, TBitmap(5, 0), false},
      {"unknown kind", 3, Pic(9), false},
      {"encoding fails", kHistoryResult, Pic(9), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Codec->FailEncode = c.FailEncode;
    EXPECT_FALSE(History->SaveToHistory(c.Kind, c.Picture, "x"));
    EXPECT_EQ(History->HistoryCount(), 2);
    EXPECT_TRUE(History->CanRedo());
    EXPECT_EQ(History->SourceSnapshotCount(), 1u);
    EXPECT_EQ(History->ResultSnapshotCount(), 2u);
    EXPECT_EQ(History->SnapshotBytes(), 48u);
  }
}

TEST_F(HistoryTest, DecodeFailureKeepsTheStepAndSaysWhy) {
  StartUp();
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(3), "Pencil"));
  ASSERT_TRUE(History->SaveToHistory(kHistoryResult, Pic(4), "Oil"));
  ExpectRestored(History->Undo(), kHistoryResult, 3, "Pencil");

  Codec->FailDecode = true;
  for (const THistoryRestore& r : {History->Undo(), History->Redo()}) {
    EXPECT_EQ(r.Status, TStatus::Failed);
    EXPECT_NE(r.Error.find("damaged snapshot"), std::string::npos);
    EXPECT_TRUE(r.Picture.Empty());
  }
  EXPECT_EQ(History->HistoryCount(), 3);
  EXPECT_EQ(History->ResultSnapshotTop(), 1);

  Codec->FailDecode = false;
  ExpectRestored(History->Redo(), kHistoryResult, 4, "Oil");
}

TEST(HistoryJpegTest, RoundTripKeepsSizeAndPixelsClose) {
  THistory history;
  TBitmap source(37, 23);  // odd width: padded rows
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) source.SetPixel(x, y, RGB(x * 6, y * 10, 128));
  ASSERT_TRUE(history.SaveToHistory(kHistorySource, source, "a.jpg"));
  ASSERT_TRUE(history.SaveToHistory(kHistoryResult, TBitmap(5, 5), ""));
  ASSERT_TRUE(history.SaveToHistory(kHistorySource, TBitmap(8, 8), "b.jpg"));

  const THistoryRestore r = history.Undo();
  ASSERT_TRUE(r.Restored()) << r.Error;
  EXPECT_EQ(r.Text, "a.jpg");
  ASSERT_EQ(r.Picture.Width(), 37);
  ASSERT_EQ(r.Picture.Height(), 23);
  int worst = 0;
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* a = source.ScanLine(y);
    const std::uint8_t* b = r.Picture.ScanLine(y);
    for (int i = 0; i < source.Width() * 3; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  EXPECT_LE(worst, 8);
}

// A step of a large picture recorded while events are pumped (as a stroke's undo step is) is
// encoded in strips; undo and redo bring back exactly what the picture encoded in one piece
// decodes to.
TEST(HistoryJpegTest, LargeStepsInStripsComeBackAsInOnePiece) {
  THistory history;
  TBitmap small(40, 30), large(2100, 1000);
  for (int y = 0; y < large.Height(); ++y)
    for (int x = 0; x < large.Width(); ++x) large.SetPixel(x, y, RGB((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
  int pumps = 0;
  ASSERT_TRUE(history.SaveToHistory(kHistorySource, small, "a.jpg"));
  ASSERT_TRUE(history.SaveToHistory(kHistoryResult, small, ""));
  ASSERT_TRUE(history.SaveToHistory(kHistoryResult, large, "Painting", [&] { ++pumps; }));
  ASSERT_TRUE(history.SaveToHistory(kHistoryResult, small, "Sketch", [&] { ++pumps; }));
  EXPECT_GT(pumps, 0);
  const TBitmap whole = DecodeImage(EncodeJpeg(large, 95));
  const THistoryRestore back = history.Undo();
  ASSERT_TRUE(back.Restored()) << back.Error;
  EXPECT_EQ(back.Picture, whole);
  history.Undo();
  const THistoryRestore again = history.Redo();
  ASSERT_TRUE(again.Restored()) << again.Error;
  EXPECT_EQ(again.Picture, whole);
}

}  // namespace
