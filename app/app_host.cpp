#include "app/app_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "engine/store/repository.h"
#include "engine/text.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/picture_view.h"
#include "tools/frames_window.h"

AppHost& AppHost::Instance() {
  static AppHost host;
  return host;
}

void AppHost::CreateRepository() { repository_ = std::make_unique<TRepository>(); }

TRepository& AppHost::Repository() {
  if (!repository_) CreateRepository();
  return *repository_;
}

// The parameters window's state, read from its controls at the moment of the question.
int AppHost::Param(int k) { return Form4 ? Form4->Param(k) : Params.at(std::size_t(k)); }

void AppHost::SetParam(int k, int value, ParamChange how) {
  if (Form4) {
    // A correction only stores the value: no stop request, no new preview.
    Form4->SetParam(k, value, how == ParamChange::Correction);
    return;
  }
  Params.at(std::size_t(k)) = value;
  if (how == ParamChange::User) AbortRender = true;
}

bool AppHost::ParamIsMax(int k) { return Form4 && Form4->ParamIsMax(k); }
// The parameters window keeps its current effect in Effect.
int AppHost::EffectIndex() { return Effect; }
void AppHost::SetEffectIndex(int effect) { Effect = effect; }

bool AppHost::SoftenEdges() { return Form4 ? Form4->CheckBox2->isChecked() : Soften; }
bool AppHost::TextureOn() { return Form4 ? Form4->CheckBox3->isChecked() : Texture; }
int AppHost::TextureItem() { return Form4 ? Form4->TextureList->currentIndex() : TextureStrengthItem; }
bool AppHost::CustomBrushInUse() { return Form4 && Form4->CheckBox5; }
bool AppHost::DoubleStrokes15() { return Form4 && Form4->CheckBox6->isChecked(); }
bool AppHost::DoubleStrokes28() { return Form4 && Form4->CheckBox8->isChecked(); }
TColor AppHost::BackgroundColour() { return Form4 ? Form4->ColorDialog1 : clWhite; }
TColor AppHost::FrameFillColour() { return Form4 ? Form4->FrameFillColor : clBlack; }

TFrameSettings AppHost::FrameSettings() {
  if (Form5) return Form5->Settings();
  TFrameSettings s;
  s.On = Form4 && Form4->CheckBox1->isChecked();
  s.LineColour = Form4 ? Form4->FrameLineColor : clWhite;
  return s;
}

const TBitmap& AppHost::CustomFrame() { return Form1 ? Form1->TransparentFrame : noFrame_; }

void AppHost::RefreshPreview() {
  if (Form4) Form4->Image2->repaint();
}

bool AppHost::PreviewVisible() { return Form4 && Form4->isVisible(); }

void AppHost::ShowParametersWindow() {
  if (Form4) Form4->show();
}

bool AppHost::CustomBrushesLoaded() { return Form4 && Form4->CustomBrushesLoaded; }

const std::vector<TBitmap>& AppHost::CustomBrushes() {
  static const std::vector<TBitmap> none;
  return CustBrushForm ? CustBrushForm->CustomBrushes : none;
}
void AppHost::ShowStrokeButtons() {
  if (Form4) Form4->ShowStrokeButtons(true);
}
void AppHost::ShowReplayCaption(const std::string& caption) {
  if (Form17) Form17->setWindowTitle(QString::fromStdString(caption));
}
int AppHost::RetouchStrength() { return Form13 ? Form13->TrackBar2->value() : 100; }

TBitmap& AppHost::SourcePicture() { return Form1->Image1->Picture(); }
TBitmap& AppHost::ResultPicture() { return Form1->Image2->Picture(); }
void AppHost::RefreshResult() {
  // Engines refresh at every checkpoint; painting a large picture costs more than most of
  // their steps, so the screen follows at most every 100 ms and otherwise at the next pump.
  static QElapsedTimer sinceLast;
  if (!sinceLast.isValid() || sinceLast.elapsed() >= 100) {
    Form1->Image2->Refresh();
    sinceLast.restart();
  } else {
    Form1->Image2->update();
  }
}
void AppHost::SetResultVisible(bool visible) { Form1->Image2->setVisible(visible); }
void AppHost::SetResultPicture(TBitmap picture) { Form1->Image2->SetPicture(std::move(picture)); }
void AppHost::ShowFinishingAnimation(bool on) { Form1->ShowFinishingAnimation(on); }

void AppHost::ZoomTo100() { Form1->ZoomTo100(); }

void AppHost::CenterImages() { Form1->CenterImages(); }
int AppHost::SourcePaneWidth() { return Form1->Image1->width(); }

void AppHost::PreviewText(const std::string& text, int x, int y, TColor colour) {
  // Text is the one thing Qt paints into our pictures; the size is in pixels so that the
  // picture's resolution never changes it.
  QImage image = PictureImage(PreviewPicture);
  QPainter p(&image);
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), QString::fromStdString(text));
}

const TBitmap& AppHost::LoaderFrame() {
  // The spinner's current frame; a clear frame while the loader window has none.
  if (LoaderForm && LoaderForm->Image13->Picture().Width() == 111) return LoaderForm->Image13->Picture();
  for (int y = 0; y < loaderFrame_.Height(); ++y)
    for (int x = 0; x < loaderFrame_.Width(); ++x) loaderFrame_.ScanLine(y)[x * 4 + 3] = 0;
  return loaderFrame_;
}

void AppHost::ProgressBegin() {
  Form1->Label1->hide();
  Form1->ProgressBar1->setValue(0);
  Form1->ProgressBar1->show();
  Form1->StopCursor->hide();
  Form1->StopPercentEdit->hide();
  Form1->Label4->hide();
  Form1->Label3->show();
  // While a render runs the menu bar offers only the cancel and the save of the drawing so far.
  Form1->ActionMainMenuBar1->hide();
  Form1->ActionMainMenuBar2->show();
}

void AppHost::ProgressSet(int position) {
  // A new value repaints the bar at once, which takes most of a millisecond in the main window;
  // a run reports a hundred of them, and a stroke's run lasts half a second. So the repaint waits
  // for the run's next pump of events, except once every tenth of a second, which keeps the bar
  // moving under a run that pumps seldom.
  QProgressBar* bar = Form1->ProgressBar1;
  if (bar->value() != position) {
    const auto now = std::chrono::steady_clock::now();
    if (now - progressPainted_ >= std::chrono::milliseconds(100)) {
      bar->setValue(position);
      progressPainted_ = now;
    } else {
      bar->setUpdatesEnabled(false);
      bar->setValue(position);
      bar->setUpdatesEnabled(true);  // asks for the repaint
    }
  }
  Form1->Label3->setText(QString::number(bar->value()) + "%");
}

void AppHost::ProgressEnd() {
  Form1->ProgressBar1->hide();
  Form1->Label1->show();
  Form1->StopPercentEdit->show();
  Form1->StopCursor->show();
  Form1->Label3->hide();
  Form1->Label4->show();
  Form1->ActionMainMenuBar2->hide();
  Form1->ActionMainMenuBar1->show();
}

int AppHost::StopPercent() {
  std::string text = Form1->StopPercentEdit->text().toStdString();
  if (text.empty() || !IsNumber(text) || text.size() > 9) return 0;
  return std::stoi(text);
}

void AppHost::StopAtPercentage() { Form1->PercentTimerTimer(); }

void AppHost::ProcessMessages() { EventLoop::Instance().ProcessMessages(); }

void AppHost::SetCursor(TCursor cursor) {
  bool want = cursor == TCursor::HourGlass;
  if (want == hourGlass_) return;
  hourGlass_ = want;
  if (want)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void AppHost::ShowMessage(const std::string& text) {
  // A render whose end someone waits for (a batch file) tells its trouble there, not in a box.
  if (Form1 && Form1->TakeRenderMessage(text)) return;
  Dialogs().Message(text);
}
