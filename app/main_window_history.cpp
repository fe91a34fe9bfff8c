// The main window's side of the undo history: what is recorded, and what undo and redo put
// back into the panes.
#include "app/main_window.h"
#include "app/app_host.h"
#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "platform/qt/dialogs.h"

void TForm1::BuildHistoryActions() {
  Annuler1 = new QAction(this);
  Annuler1->setObjectName("Annuler1");
  Annuler1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(Annuler1, &QAction::triggered, this, [this] { Guarded("undo", [this] { Annuler1Click(); }); });
  Rtablir1 = new QAction(this);
  Rtablir1->setObjectName("Rtablir1");
  Rtablir1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  connect(Rtablir1, &QAction::triggered, this, [this] { Guarded("redo", [this] { Rtablir1Click(); }); });
  addAction(Annuler1);
  addAction(Rtablir1);
}

namespace {
void Record(TForm1& form, int kind, const std::function<void()>& betweenBands) {
  if (kind == kHistorySource) {
    if (form.History.SaveToHistory(kHistorySource, form.Image1->Picture(), form.SourceFileName, betweenBands,
                                   {.Pairing = form.RetouchPairing, .Dpi = Host().SourceDpi}))
      ComputeMeanColour(form.Image1->Picture());
  } else {
    // The drawing's own name, not the effect picked in the list since: a step that adds text or
    // strokes to a drawing is still that drawing.
    form.History.SaveToHistory(
        kHistoryResult, form.Image2->Picture(), form.ResultCaption, betweenBands,
        {.Pairing = form.RetouchPairing, .Replay = form.ResultIsReplay, .ReplayName = form.ReplayName});
  }
}
}  // namespace

void TForm1::SaveToHistory(int kind) {
  Record(*this, kind, {});
  ShowHistoryAvailability();
}

void TForm1::SaveToHistoryPumping(int kind) {
  Record(*this, kind, [] { Pump(); });
  ShowHistoryAvailability();
}

void TForm1::PicturesReplaced() {
  RetouchPairing.reset();
  if (Form4) Form4->ShowStrokeButtons(false);
}

void TForm1::ShowHistoryAvailability() {
  Annuler1->setEnabled(History.CanUndo());
  Rtablir1->setEnabled(History.CanRedo());
}

void TForm1::RestoreFromHistory(THistoryRestore restored) {
  if (restored.Status == THistoryRestore::TStatus::Failed) {
    Dialogs().Message(restored.Error);
    return;
  }
  if (!restored.Restored()) return;
  RetouchPairing = restored.Pairing;
  ResultIsReplay = restored.Replay;
  ReplayName = restored.ReplayName;
  // The strokes belong to the drawing the step left, which undo and redo have just changed.
  if (Form4) Form4->ShowStrokeButtons(false);
  if (restored.Kind == kHistorySource) {
    Image1->SetPicture(std::move(restored.Picture));
    SourceFileName = restored.Text;
    // The photo's resolution comes back with it, for its status line and what is saved.
    if (restored.Dpi > 0) Host().SourceDpi = restored.Dpi;
    ComputeMeanColour(Image1->Picture());
  } else {
    Image2->SetPicture(std::move(restored.Picture));
    // A step recorded before the language changed names its effect in the language shown now.
    ResultCaption = InCurrentLanguage(restored.Text);
    ShowResultCaption();
  }
}

void TForm1::DrawingReplaced(const std::string& caption) {
  ResultCaption = InCurrentLanguage(caption);
  ShowResultCaption();
  EndReplay();
}

void TForm1::ReplayDrawn() {
  ResultIsReplay = true;
  ReplayName = SourceFileName;
  ShowStatusLine();
}

void TForm1::EndReplay() {
  if (!ResultIsReplay) return;
  ResultIsReplay = false;
  ReplayName.clear();
  ShowSourceStatus();
}

void TForm1::ShowResultCaption() {
  // A name written right to left is one piece of a line that keeps the window's direction: it
  // reads right to left within itself, and its blanks stay on its right, as in every language.
  Label4->setText(ResultCaption.empty() ? QString() : QString::fromStdString(Isolated(ResultCaption) + "   "));
  PlaceResultCaption();
}

std::string TForm1::InCurrentLanguage(const std::string& caption) {
  const int effect = EffectNamed(caption);
  return effect < 0 ? caption : EffectName(effect, CurrentText);
}

void TForm1::NameResultInCurrentLanguage() {
  ResultCaption = InCurrentLanguage(ResultCaption);
  ShowResultCaption();
}

void TForm1::undo() { StepHistory(false); }

void TForm1::redo() { StepHistory(true); }

void TForm1::StepHistory(bool forward) {
  const int zoom = TrackBar3->value();
  Host().AbortRender = true;
  if (forward && !History.CanRedo()) return;
  const QRect places[] = {Image1->geometry(), Image2->geometry()};
  RestoreFromHistory(forward ? History.Redo() : History.Undo());
  // Both pictures at their natural size, the sizes and status line (the replay's, when the step
  // holds it) brought up to date, then the zoom applied again as it was.
  for (TImage* image : {Image1, Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
  SourceWidth = Image1->Picture().Width();
  SourceHeight = Image1->Picture().Height();
  ShowStatusLine();
  Host().ResultWidth = Image2->Picture().Width();
  Host().ResultHeight = Image2->Picture().Height();
  TrackBar3->setValue(100);
  TrackBar3Change();
  ShowHistoryAvailability();
  TrackBar3->setValue(zoom);
  // The view stays as it was: a picture shown at the same size goes back to its place (in
  // retouch mode nothing centres the pictures afterwards).
  for (int i = 0; i < 2; ++i) {
    TImage* image = i == 0 ? Image1 : Image2;
    if (image->size() == places[i].size()) image->move(places[i].topLeft());
  }
}

namespace {
// The live preview starts again near the centre of the restored source and is drawn again
// half a second later.
void ResetPreview(const TBitmap& source, int threshold) {
  AppHost& h = AppHost::Instance();
  if (Form4) Form4->ResetPreviewCrop(source, threshold);
  h.PreviewResult = TBitmap(220, 220);
  TCanvas(h.PreviewResult).CopyRect(Rect(0, 0, 220, 220), source, Rect(0, 0, 220, 220));
  h.PreviewPicture = h.PreviewResult;
  if (Form4) Form4->Timer1.SetInterval(500);
}
}  // namespace

void TForm1::Annuler1Click() {
  if (RenderGuarded()) return;
  undo();
  CenterImages();
  ResetPreview(Image1->Picture(), 220);
}

void TForm1::Rtablir1Click() {
  if (RenderGuarded()) return;
  redo();
  CenterImages();
  ResetPreview(Image1->Picture(), 200);
}
