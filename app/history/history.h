#pragma once
// The undo history of the main window's two pictures, without any window code.
//
// Every change of the source or the result picture records a step: a compressed snapshot of the
// changed picture, its kind (1 source, 2 result) and a text (the source's file name, or the
// caption of the result, the name of the effect that made it). Undo goes back one step by
// restoring the previous snapshot of the kind the current step changed; redo goes forward again.
// The first two steps (the start pictures, one of each kind) are the floor: Undo is offered
// only while HistoryCount() is greater than 2.
//
// The history only stores and hands back pictures. The caller (the main window) does the rest:
//   - after recording a source step, and after an undo or redo that restores a source picture,
//     it must compute the mean source colour again (ComputeMeanColour) from the source picture;
//   - it chooses the caption of a result step: the name of the effect that made the drawing
//     the step records (empty for a copy of the photo), whichever effect is picked meanwhile;
//   - it puts the restored picture into its pane, sets the file name or the caption and the
//     status line, raises the stop flag of a running preview and keeps the zoom.
//
// Limits: at most kHistoryMaxSteps steps, and a memory budget for the snapshot bytes (1 GB
// unless the constructor says otherwise). A new step first drops the oldest step when the
// history is full; after it is recorded, the oldest steps are dropped while the snapshots
// together exceed the budget. Dropping never takes the last snapshot of a kind: like the two
// start-up steps, the oldest snapshot of each kind stays as the picture that undoing the next
// step of that kind restores (without it that step could never be undone, and every step below
// it would be out of reach). When the oldest step is the only one of its kind, the step after it
// goes instead. So the budget is a target, not a hard cap: when the newest snapshot alone (or
// with the other kind's last snapshot) is over the budget, the history keeps just those two
// steps, Undo is not offered, and the surplus is dropped as soon as later steps allow it.
//
// Failures change nothing: an empty picture is not recorded, a picture that cannot be encoded
// is not recorded, and a snapshot that cannot be decoded leaves the current step where it was
// and is reported to the caller.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/operations/retouch.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imageio.h"

// Turns pictures into snapshot bytes and back. Either call may throw (any std::exception) when
// it fails.
class THistoryCodec {
 public:
  virtual ~THistoryCodec() = default;
  virtual std::vector<std::uint8_t> Encode(const TBitmap& picture) const = 0;
  // The same, calling `betweenBands` now and then while it works (see EncodeJpeg).
  virtual std::vector<std::uint8_t> Encode(const TBitmap& picture, const std::function<void()>& betweenBands) const {
    return Encode(picture);
  }
  virtual TBitmap Decode(std::span<const std::uint8_t> bytes) const = 0;
};

// The program's codec: JPEG of quality 95, so a restored picture is close to, not exactly, the
// recorded one. A large picture is encoded in strips side by side on the processors (see
// EncodeJpeg), and the strips of the last one are kept: the next step of a picture of that size
// encodes only the strips whose rows changed (a retouch stroke's step, after the step before
// it), with the bytes an encoding from nothing gives.
class TJpegHistoryCodec : public THistoryCodec {
 public:
  std::vector<std::uint8_t> Encode(const TBitmap& picture) const override;
  std::vector<std::uint8_t> Encode(const TBitmap& picture, const std::function<void()>& betweenBands) const override;
  TBitmap Decode(std::span<const std::uint8_t> bytes) const override;

 private:
  mutable TJpegKeptStrips kept_;
};

inline constexpr int kHistorySource = 1;
inline constexpr int kHistoryResult = 2;
inline constexpr int kHistoryMaxSteps = 510;
inline constexpr std::uint64_t kHistoryDefaultBudget = std::uint64_t(1) << 30;

// What a step keeps besides its picture and text, so that undo and redo show the panes as the
// step left them.
struct THistoryNotes {
  // Where the drawing lies over the photo after the step.
  std::optional<TRetouchPairing> Pairing;
  // Result steps: the drawing recorded is the high-resolution replay of the photo named
  // ReplayName.
  bool Replay = false;
  std::string ReplayName;
  // Source steps: the photo's resolution (0: not known).
  int Dpi = 0;
};

// What Undo or Redo hands back.
struct THistoryRestore {
  enum class TStatus {
    Nothing,   // no step to go to (empty history, or Redo at the last step): nothing changed
    Restored,  // Picture and Text belong to the pane of Kind
    Failed,    // the snapshot could not be decoded; the step did not move; Error says why
  };
  TStatus Status = TStatus::Nothing;
  int Kind = 0;         // kHistorySource or kHistoryResult when Restored
  TBitmap Picture;      // the decoded snapshot
  std::string Text;     // the source file name (kind 1) or the result caption (kind 2)
  std::string Error;    // a message the caller can show when Failed
  // Where the drawing lies over the photo at the step that is current now (when Restored).
  std::optional<TRetouchPairing> Pairing;
  // Whether the drawing shown at the step that is current now is the high-resolution replay,
  // and the name of the photo it was made from: the marks of the last result step, whose
  // picture the result pane holds.
  bool Replay = false;
  std::string ReplayName;
  // The photo's resolution at the step that is current now, from the last source step, whose
  // picture the source pane holds; 0 when that step did not say.
  int Dpi = 0;

  bool Restored() const { return Status == TStatus::Restored; }
};

class THistory {
 public:
  // `codec` null means the JPEG codec.
  explicit THistory(std::unique_ptr<THistoryCodec> codec = nullptr,
                    std::uint64_t budgetBytes = kHistoryDefaultBudget);

  // Records a step of `kind` (kHistorySource with the source picture and its file name,
  // kHistoryResult with the result picture and its caption). Discards the steps that Redo could
  // have restored. Returns false and changes nothing when the kind is neither, the picture is
  // empty or it cannot be encoded.
  // `betweenBands`, when given, is called now and then while the snapshot is encoded (the
  // window pumps its events there); the picture must keep its size meanwhile. Undo and redo
  // hand the `notes` back: the pairing of the step they come to, the replay marks of the last
  // result step and the resolution of the last source step up to it.
  bool SaveToHistory(int kind, const TBitmap& picture, const std::string& text,
                     const std::function<void()>& betweenBands = {}, THistoryNotes notes = {});

  // Drops the oldest step (or, when that is the only snapshot of its kind, the step after it).
  // Returns false when no step can be dropped. SaveToHistory calls it; it is public for tests.
  bool CleanHistory();

  // One step back. When the kind of the current step has no earlier snapshot (at the floor),
  // the current snapshot is handed back again and the step stays.
  THistoryRestore Undo();
  // One step forward; Nothing at the last step.
  THistoryRestore Redo();

  bool CanUndo() const { return HistoryCount_ > 2; }
  bool CanRedo() const { return NextKind() != 0; }

  // The state, for the caller's availability display and for tests.
  int HistoryCount() const { return HistoryCount_; }
  // The kind of step n (1 up); 0 for no step.
  int HistoryKind(int n) const;
  int SourceSnapshotTop() const { return SourceSnapshotTop_; }
  int ResultSnapshotTop() const { return ResultSnapshotTop_; }
  // Snapshots held, redo steps included.
  std::size_t SourceSnapshotCount() const { return SourceSnapshots_.size(); }
  std::size_t ResultSnapshotCount() const { return ResultSnapshots_.size(); }
  const std::string& SourceSnapshotName(std::size_t i) const { return SourceSnapshotNames_.at(i); }
  const std::string& ResultSnapshotCaption(std::size_t i) const {
    return ResultSnapshotCaptions_.at(i);
  }
  // Bytes of all snapshots held.
  std::uint64_t SnapshotBytes() const { return SnapshotBytes_; }
  std::uint64_t Budget() const { return Budget_; }

 private:
  using TSnapshot = std::vector<std::uint8_t>;

  struct TKindLists {
    std::vector<TSnapshot>* Snapshots;
    std::vector<std::string>* Texts;
    int* Top;
  };
  TKindLists Lists(int kind);

  int NextKind() const;
  void DiscardRedoSteps();
  // Snapshots of `kind` among steps 1 to HistoryCount.
  int CurrentSnapshots(int kind) const {
    return (kind == kHistorySource ? SourceSnapshotTop_ : ResultSnapshotTop_) + 1;
  }
  // Decodes the snapshot `index` of `kind`; fills `out` (Restored or Failed).
  void Restore(int kind, int index, THistoryRestore& out);
  // Hands the notes that describe the panes at the step that is current now to `out`.
  void StateAfterCurrentStep(THistoryRestore& out) const;
  // The notes of the last step of `kind` up to the current one; null when there is none.
  const THistoryNotes* LastNotes(int kind) const;

  std::unique_ptr<THistoryCodec> Codec_;
  std::uint64_t Budget_;
  std::uint64_t SnapshotBytes_ = 0;

  int HistoryCount_ = 0;
  // Slot n (1 to kHistoryMaxSteps) holds the kind of step n; slot 0 and the last slot stay 0, so
  // the slot after the last step always reads 0.
  std::array<int, 512> HistoryKinds_{};
  // Slot n: the notes of step n.
  std::array<THistoryNotes, 512> Notes_{};
  std::vector<TSnapshot> SourceSnapshots_;
  std::vector<std::string> SourceSnapshotNames_;
  int SourceSnapshotTop_ = -1;
  std::vector<TSnapshot> ResultSnapshots_;
  std::vector<std::string> ResultSnapshotCaptions_;
  int ResultSnapshotTop_ = -1;
};
