#include "app/history/history.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/text_list.h"
#include "platform/graphics/imageio.h"

std::vector<std::uint8_t> TJpegHistoryCodec::Encode(const TBitmap& picture) const {
  return EncodeJpeg(picture, 95, {}, &kept_);
}

std::vector<std::uint8_t> TJpegHistoryCodec::Encode(const TBitmap& picture,
                                                     const std::function<void()>& betweenBands) const {
  return EncodeJpeg(picture, 95, betweenBands, &kept_);
}

TBitmap TJpegHistoryCodec::Decode(std::span<const std::uint8_t> bytes) const {
  return DecodeImage(bytes);
}

THistory::THistory(std::unique_ptr<THistoryCodec> codec, std::uint64_t budgetBytes)
    : Codec_(codec ? std::move(codec) : std::make_unique<TJpegHistoryCodec>()),
      Budget_(budgetBytes) {}

THistory::TKindLists THistory::Lists(int kind) {
  if (kind == kHistorySource) return {&SourceSnapshots_, &SourceSnapshotNames_, &SourceSnapshotTop_};
  return {&ResultSnapshots_, &ResultSnapshotCaptions_, &ResultSnapshotTop_};
}

int THistory::HistoryKind(int n) const {
  if (n < 1 || n >= int(HistoryKinds_.size())) return 0;
  return HistoryKinds_[n];
}

int THistory::NextKind() const { return HistoryKind(HistoryCount_ + 1); }

bool THistory::SaveToHistory(int kind, const TBitmap& picture, const std::string& text,
                             const std::function<void()>& betweenBands, THistoryNotes notes) {
  if (kind != kHistorySource && kind != kHistoryResult) return false;
  if (picture.Empty()) return false;

  // Everything that can fail happens before the history is touched.
  TSnapshot snapshot;
  std::string ownText;
  TKindLists lists = Lists(kind);
  try {
    snapshot = betweenBands ? Codec_->Encode(picture, betweenBands) : Codec_->Encode(picture);
    ownText = text;
    // One more than the list can hold after the redo steps are gone, so the pushes below
    // cannot throw.
    lists.Snapshots->reserve(std::size_t(*lists.Top + 2));
    lists.Texts->reserve(std::size_t(*lists.Top + 2));
  } catch (const std::exception&) {
    return false;
  }
  if (snapshot.empty()) return false;

  if (HistoryCount_ >= kHistoryMaxSteps) CleanHistory();
  DiscardRedoSteps();

  ++HistoryCount_;
  HistoryKinds_[HistoryCount_] = kind;
  Notes_[HistoryCount_] = std::move(notes);
  ++*lists.Top;
  SnapshotBytes_ += snapshot.size();
  lists.Snapshots->push_back(std::move(snapshot));
  lists.Texts->push_back(std::move(ownText));

  while (SnapshotBytes_ > Budget_ && CleanHistory()) {
  }
  return true;
}

void THistory::DiscardRedoSteps() {
  for (int n = HistoryCount_ + 1; n < int(HistoryKinds_.size()) && HistoryKinds_[n] != 0; ++n) {
    HistoryKinds_[n] = 0;
    Notes_[n] = {};
  }
  for (int kind : {kHistorySource, kHistoryResult}) {
    TKindLists lists = Lists(kind);
    const std::size_t keep = std::size_t(*lists.Top + 1);
    for (std::size_t i = keep; i < lists.Snapshots->size(); ++i)
      SnapshotBytes_ -= (*lists.Snapshots)[i].size();
    lists.Snapshots->resize(keep);
    lists.Texts->resize(keep);
  }
}

bool THistory::CleanHistory() {
  // The oldest step whose kind has a later snapshot below the current step; a kind's last
  // snapshot is what undoing its next step restores, so it stays (the current step among them).
  int drop = 0;
  bool seen[3] = {false, false, false};
  for (int n = 1; n <= HistoryCount_; ++n) {
    const int kind = HistoryKinds_[n];
    if (seen[kind]) continue;
    seen[kind] = true;
    if (CurrentSnapshots(kind) >= 2) {
      drop = n;
      break;
    }
  }
  if (drop == 0) return false;

  TKindLists lists = Lists(HistoryKinds_[drop]);
  SnapshotBytes_ -= lists.Snapshots->front().size();
  lists.Snapshots->erase(lists.Snapshots->begin());
  lists.Texts->erase(lists.Texts->begin());
  --*lists.Top;

  // Later steps, redo steps included, move down one place.
  int last = HistoryCount_;
  while (last + 1 < int(HistoryKinds_.size()) && HistoryKinds_[last + 1] != 0) ++last;
  for (int n = drop; n < last; ++n) {
    HistoryKinds_[n] = HistoryKinds_[n + 1];
    Notes_[n] = std::move(Notes_[n + 1]);
  }
  HistoryKinds_[last] = 0;
  Notes_[last] = {};
  --HistoryCount_;
  return true;
}

void THistory::Restore(int kind, int index, THistoryRestore& out) {
  TKindLists lists = Lists(kind);
  out.Kind = kind;
  try {
    TBitmap picture = Codec_->Decode((*lists.Snapshots)[std::size_t(index)]);
    if (picture.Empty()) throw std::runtime_error(CurrentText(kTextStoredPictureEmpty));
    out.Text = (*lists.Texts)[std::size_t(index)];
    out.Picture = std::move(picture);
    out.Status = THistoryRestore::TStatus::Restored;
  } catch (const std::exception& e) {
    out.Picture = TBitmap();
    out.Text.clear();
    out.Error = CurrentTextWith(kTextHistoryNotRestored, {e.what()});
    out.Status = THistoryRestore::TStatus::Failed;
  }
}

void THistory::StateAfterCurrentStep(THistoryRestore& out) const {
  out.Pairing = Notes_[HistoryCount_].Pairing;
  // Undo and redo leave in each pane the picture of the last step of its kind: a source step
  // shows the drawing of the result step before it, a result step the photo of the source step
  // before it.
  if (const THistoryNotes* result = LastNotes(kHistoryResult)) {
    out.Replay = result->Replay;
    out.ReplayName = result->ReplayName;
  }
  if (const THistoryNotes* source = LastNotes(kHistorySource)) out.Dpi = source->Dpi;
}

const THistoryNotes* THistory::LastNotes(int kind) const {
  for (int n = HistoryCount_; n >= 1; --n)
    if (HistoryKinds_[n] == kind) return &Notes_[std::size_t(n)];
  return nullptr;
}

THistoryRestore THistory::Undo() {
  THistoryRestore out;
  if (HistoryCount_ == 0) return out;
  const int kind = HistoryKinds_[HistoryCount_];
  int& top = *Lists(kind).Top;
  // Without an earlier snapshot of this kind the step stays and its own picture comes back.
  const bool moves = top > 0;
  Restore(kind, moves ? top - 1 : top, out);
  if (out.Restored() && moves) {
    --HistoryCount_;
    --top;
  }
  if (out.Restored()) StateAfterCurrentStep(out);
  return out;
}

THistoryRestore THistory::Redo() {
  THistoryRestore out;
  const int kind = NextKind();
  if (kind == 0) return out;
  int& top = *Lists(kind).Top;
  Restore(kind, top + 1, out);
  if (out.Restored()) {
    ++HistoryCount_;
    ++top;
    StateAfterCurrentStep(out);
  }
  return out;
}
