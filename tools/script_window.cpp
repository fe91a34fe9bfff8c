#include "tools/script_window.h"

#include <utility>

#include "app/main_window.h"
#include "app/app_host.h"
#include "engine/host.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form14");
}

void TForm14::swapimages() {
  if (Form1->RenderGuarded()) return;
  TForm1& f = *Form1;
  const int zoom = f.TrackBar3->value();
  f.TrackBar3->setValue(100);
  TBitmap left = std::move(f.Image1->Picture());
  TBitmap right = std::move(f.Image2->Picture());
  f.Image1->SetPicture(std::move(right));
  f.Image2->SetPicture(std::move(left));
  for (TImage* image : {f.Image1, f.Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
  f.SourceWidth = f.Image1->Picture().Width();
  f.SourceHeight = f.Image1->Picture().Height();
  Host().ResultWidth = f.Image2->Picture().Width();
  Host().ResultHeight = f.Image2->Picture().Height();
  f.ShowSourceStatus();
  f.NewImage = true;
  f.Label4->clear();
  f.ResultCaption.clear();
  f.SaveToHistory(kHistorySource);
  f.SaveToHistory(kHistoryResult);
  for (TImage* image : {f.Image1, f.Image2}) image->AutoSize = false;
  f.TrackBar3Change();
  f.TrackBar3->setValue(zoom);
  f.CenterImages();
  AppHost::Instance().Origin = {0, 0};
}
