// The parameters window's live preview, its crop (drag and zoom) and the finishing options.
#include <QSignalBlocker>
#include <QCursor>
#include <QGuiApplication>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/render/render.h"
#include "engine/store/paper_textures.h"
#include "engine/store/strip_tile.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/window_place.h"

namespace {
// Reads the button's current state rather than an event's, so a drag still under way is seen from
// the timer.
bool LeftButtonDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// Clears the preview's busy mark and closes the spinner however the case ends.
struct PreviewRun {
  // The mark is set on construction and cleared with the spinner in the destructor; copying is
  // deleted so that the clearing happens exactly once.
  PreviewRun() { AppHost::Instance().PreviewBusy = true; }
  ~PreviewRun() {
    AppHost::Instance().PreviewBusy = false;
    if (LoaderForm) LoaderForm->hide();
  }
  PreviewRun(const PreviewRun&) = delete;
  PreviewRun& operator=(const PreviewRun&) = delete;
};
}  // namespace

// Lengthens the pending delay by step, up to limit: from 0 with step 100 and limit 500, a drag
// gives 100, 200 and so on, and then stays at 500.
void TForm4::ArmPreview(int step, int limit) { Timer1.SetInterval(std::min(Timer1.Interval() + step, limit)); }

// Re-arms a preview that Timer1Timer skipped, but only while the window is visible and no delay is
// pending (interval 0).
void TForm4::ArmMissedPreview() {
  if (!PreviewMissed) return;
  PreviewMissed = false;
  if (isVisible() && Timer1.Interval() == 0) Timer1.SetInterval(500);
}

// The origin moves against the drag, scaled by 100/zoom: at zoom 200, a drag 10 pixels right moves
// it 5 source pixels left. The clamp keeps it within 0..size-crop, and a picture smaller than the
// crop pins it to 0.
TPoint TForm4::DraggedOrigin(TPoint origin, TPoint panStart, int x, int y, int zoom, int sourceWidth,
                             int sourceHeight) {
  const int crop = CropSizeFor(zoom);
  auto clamp = [crop](int v, int size) {
    v = std::max(v, 0);
    v = std::min(v, size - crop);
    return size < crop ? 0 : v;
  };
  return {clamp(origin.X - (x - panStart.X) * 100 / zoom, sourceWidth),
          clamp(origin.Y - (y - panStart.Y) * 100 / zoom, sourceHeight)};
}

// Shifts both axes by half the change in crop size, so the centre stays put: if the crop goes from
// 200 to 160, the origin moves 20 right and 20 down.
TPoint TForm4::ZoomedOrigin(TPoint origin, int oldZoom, int newZoom) {
  const int shift = (CropSizeFor(oldZoom) - CropSizeFor(newZoom)) / 2;
  return {origin.X + shift, origin.Y + shift};
}

// The raw source crop is stretched to the 220 x 220 preview without running the effect, which
// gives quick feedback while dragging.
void TForm4::DrawUnprocessedCrop() {
  if (!Form1) return;
  AppHost& h = AppHost::Instance();
  h.CropSize = CropSizeFor(PreviewZoom);
  TBitmap crop = MakePreviewCrop(Form1->Image1->Picture(), h.Origin, h.CropSize);
  h.PreviewPicture.SetSize(220, 220);
  TCanvas(h.PreviewPicture).StretchDraw(Rect(0, 0, 220, 220), crop);
  Image2->repaint();
}

bool TForm4::SliderShown(int effect, int k) {
  switch (effect) {
    case 1:
    case 6:
    case 18:
      return k != 4;
    case 3:
      return k != 2 && k != 4;
    case 13:
    case 21:
    case 26:
      return k < 3;
    case 14:
      return false;
    default:
      return true;
  }
}

// Besides the five slider rows, this shows the brush buttons for effects 7, 15, 20 and 28, and for
// effects 15, 22 and 25 places the Image4 marker beside the value of row 2 or row 1. The marker
// sits 3 pixels further left once the value reaches 100.
void TForm4::ApplySliderVisibility(int effect) {
  for (int k = 0; k < 5; ++k) {
    const bool shown = SliderShown(effect, k);
    Sliders[k]->setVisible(shown);
    ValueLabels[k]->setVisible(shown);
    CaptionLabels[k]->setVisible(shown);
  }
  Button6->setVisible(effect == 7 || effect == 28);
  Button7->setVisible(effect == 7 || effect == 28);
  spSkinButton1->setVisible(effect == 15 || effect == 20);
  spSkinButton2->setVisible(effect == 15 || effect == 20);
  CheckBox6->setVisible(effect == 15);
  CheckBox8->setVisible(effect == 28);
  const int maxRow = effect == 22 || effect == 25 ? 1 : effect == 15 ? 2 : -1;
  if (maxRow >= 0) {
    QLabel* value = ValueLabels[maxRow];
    Image4->move(Sliders[maxRow]->value() < 100 ? 469 : 466, value->y() - 8);
    Image4->show();
    Image4->raise();
    value->setCursor(Qt::PointingHandCursor);
  }
}

void TForm4::FitToEffect() {
  // The thumbnail keeps its size; the full window widens for the brush buttons.
  const bool brushes = EffectIndex == 7 || EffectIndex == 15 || EffectIndex == 20 || EffectIndex == 28;
  // The frame is measured before any change so that WindowLayout can be handed the old rectangle;
  // the width is changed only while Panel1 is hidden.
  const QRect was = FrameRect(this);
  const int overlap = ScriptOverlap();
  if (Panel1->isHidden()) setFixedWidth(brushes ? kBrushesWidth : kPlainWidth);
  CaptionLabels[0]->show();
  CaptionLabels[1]->show();
  Image4->hide();
  ValueLabels[1]->unsetCursor();
  ValueLabels[2]->unsetCursor();
  ApplySliderVisibility(EffectIndex);
  if (was.width() != FrameRect(this).width() || overlap != ScriptOverlap()) WindowLayout::ParametersResized(was);
}

// Zeroing the interval makes each arming fire once. During a left-button drag the tick is dropped,
// and the mouse-up arms it again. When the host is busy or aborting, PreviewMissed is set only if
// the window is visible, for ArmMissedPreview to catch up later.
void TForm4::Timer1Timer() {
  Timer1.SetInterval(0);
  if (LeftButtonDown()) return;
  AppHost& h = AppHost::Instance();
  if (h.Busy || !isVisible() || h.AbortRender) {
    PreviewMissed = isVisible();
    return;
  }
  PreviewMissed = false;
  h.FinalizeRunning = false;
  // Its own mark, so that a preview of effect 0 is protected like any other.
  if (h.PreviewBusy) return;
  // From here on, every return or exception clears the busy mark and hides the spinner through
  // this object's destructor.
  PreviewRun run;

  h.CropSize = CropSizeFor(PreviewZoom);
  // Effect 13 previews only when the result is as wide as the source; otherwise the window falls
  // back to no effect.
  if (EffectIndex == 13 && Form1 && Form1->Image2->Picture().Width() != Form1->Image1->Picture().Width())
    EffectIndex = kNoEffect;
  if (LoaderForm) {
    LoaderForm->show();
    LoaderForm->raise();
  }
  FitToEffect();
  RunPreviewCase();
  Image2->repaint();
}

void TForm4::Image2MouseDown(int x, int y, Qt::MouseButton) {
  Timer1.SetEnabled(false);
  AppHost::Instance().AbortRender = true;
  PreviewPanning = true;
  PanStart = {x, y};
  // The zoom comes from the slider in percent: a value of 25 gives 100.
  PreviewZoom = 125 - TrackBar6->value();
}

void TForm4::Image2MouseMove(int x, int y) {
  if (!PreviewPanning || !Form1) return;
  AppHost& h = AppHost::Instance();
  const TBitmap& source = Form1->Image1->Picture();
  h.Origin = DraggedOrigin(h.Origin, PanStart, x, y, PreviewZoom, source.Width(), source.Height());
  DrawUnprocessedCrop();
  PanStart = {x, y};
  ArmPreview(100, 500);
}

void TForm4::Image2MouseUp(Qt::MouseButton button) {
  if (button == Qt::RightButton && (EffectIndex == 7 || EffectIndex == 15 || EffectIndex == 16)) {
    // A right click with effect 7, 15 or 16 opens the colour chooser; cancelling keeps the old
    // colour.
    if (std::optional<TColor> chosen = Dialogs().ChooseColour(ColorDialog1, this)) ColorDialog1 = *chosen;
  }
  Timer1.SetEnabled(true);
  PreviewPanning = false;
  ArmPreview(200, 700);
}

void TForm4::TrackBar6Change() {
  // With a value of 25 the zoom is 100%, and with 0 it is 125%.
  const int zoom = 125 - TrackBar6->value();
  AppHost& h = AppHost::Instance();
  h.Origin = ZoomedOrigin(h.Origin, PreviewZoom, zoom);
  PreviewZoom = zoom;
  PanStart = {100, 100};
  TrackBar6->setToolTip(QString::number(zoom) + "%");
  if (isVisible())
    QToolTip::showText(QPoint(mapToGlobal(QPoint(437, 0)).x(), QCursor::pos().y() - 5), TrackBar6->toolTip(), this);
  PreviewPanning = true;
  // PanStart equals the move point, so this fake drag moves nothing; it only clamps the recentred
  // origin to the new crop and redraws.
  Image2MouseMove(100, 100);
  PreviewPanning = false;
  ArmPreview(100, 700);
}

// ---------------------------------------------------------------------------------------------
// Finishing options

void TForm4::SetTextureCaption() {
  Label12->setText(QString::fromStdString(CurrentLanguage().TextureText) + " " + QString::number(UpDownPosition + 1) +
                   "  ");
}

void TForm4::FormActivate() {
  // -1 means no texture chosen and counts as 0; any number is held to 0..9.
  UpDownPosition = std::clamp(TextureNumber == -1 ? 0 : TextureNumber, 0, 9);
  // On the first activation only, an unset texture number or strength falls back to the main
  // window's saved settings; a strength outside 0..2 becomes 0.
  if (FirstActivation && Form1 && TextureNumber == -1)
    UpDownPosition = std::clamp(Form1->Settings.TextureNumber == -1 ? 0 : Form1->Settings.TextureNumber, 0, 9);
  TextureNumber = UpDownPosition;
  int strength = TextureStrength;
  if (FirstActivation && Form1 && strength == -1) strength = Form1->Settings.TextureStrength;
  TextureList->setCurrentIndex(strength >= 0 && strength <= 2 ? strength : 0);
  TextureStrength = TextureList->currentIndex();
  SetTextureCaption();
  // The rest runs once. It stores the settled choice, selects the paper texture and centres the
  // crop horizontally: a source 1000 wide gives origin X 390, and one 220 wide or less gives 0.
  if (!FirstActivation) return;
  FirstActivation = false;
  if (Form1) {
    Form1->Settings.TextureNumber = TextureNumber;
    Form1->Settings.TextureStrength = TextureStrength;
  }
  AppHost& h = AppHost::Instance();
  SelectPaperTexture(h.Repository(), UpDownPosition);
  if (Form1) {
    const int w = Form1->Image1->Picture().Width();
    h.Origin.X = w <= 220 ? 0 : w / 2 - 110;
  }
  DrawUnprocessedCrop();
  if (!PaperTexturesLoaded()) LoadPaperTextures();
  setWindowOpacity(1.0);
}

void TForm4::UpDown1Click(int position) {
  UpDownPosition = std::clamp(position, 0, 9);
  CheckBox3->setChecked(true);
  SelectPaperTexture(AppHost::Instance().Repository(), UpDownPosition);
  SetTextureCaption();
  // The arrows are released at once: the number is stored and the preview follows.
  TextureNumber = UpDownPosition;
  if (Form1) Form1->Settings.TextureNumber = TextureNumber;
  ArmPreview(500, 1500);
}

TPoint TForm4::OriginNearCentre(int width, int height, int threshold) {
  // For a 1000 x 600 source with threshold 200 the origin is (400, 200); a side no longer than the
  // threshold starts at 0.
  return {width <= threshold ? 0 : width / 2 - 100, height <= threshold ? 0 : height / 2 - 100};
}

void TForm4::ResetPreviewCrop(const TBitmap& source, int threshold) {
  AppHost& h = AppHost::Instance();
  h.Origin = OriginNearCentre(source.Width(), source.Height(), threshold);
  PreviewZoom = 100;
  {
    // The slider's signals are blocked so that setting it to 25 (zoom 100) does not run
    // TrackBar6Change, which would shift the fresh origin.
    QSignalBlocker quiet(TrackBar6);
    TrackBar6->setValue(25);
  }
  PanStart = {0, 0};
}
