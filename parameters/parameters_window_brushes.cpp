// The parameters window's brush buttons: the user's brushes for paintings 4 and 10 ("Load custom
// brush" and "Reset brush" beside the sliders of effects 7 and 28) and for paintings 7 and 8
// (the same captions for effects 15 and 20). A brush that cannot be read is named in a message
// and the brush in use stays.
#include <filesystem>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/store/repository.h"
#include "localisation/language_texts.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/parameters_window.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"

namespace {
QString StartFolder() {
  const std::string folder = Form1 ? Form1->ParamsFolder : std::string();
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec) ? QString::fromStdString(folder) : QString();
}
}  // namespace

void TForm4::Button6Click() {
  if (EffectIndex == 7) {
    if (CustBrushForm) CustBrushForm->Button1Click();
    return;
  }
  const std::optional<QString> chosen =
      Dialogs().OpenFile(CurrentCaption(176), StartFolder(), "Transparent .png files (*.png *.PNG)");
  if (chosen) {
    try {
      AppHost::Instance().Repository().LoadPaintBrush3D(chosen->toStdString());
    } catch (const EBrushError& e) {
      Dialogs().Message(CurrentTextWith(kTextBrushInUseStays, {e.what()}));
    }
  }
  Timer1.SetInterval(1000);
}

void TForm4::Button7Click() {
  CustomBrushesLoaded = false;
  if (EffectIndex == 7) Edit1Change();
  AppHost::Instance().Repository().ResetPaintBrush3D();
  Timer1.SetInterval(1000);
}

void TForm4::spSkinButton1Click() {
  hide();
  const QString folder = StartFolder();
  AppHost& h = AppHost::Instance();
  h.AbortRender = true;
  EventLoop::Instance().ProcessMessages();
  const std::optional<QString> chosen =
      Dialogs().OpenFile(CurrentCaption(176), folder, "Image files (*.bmp *.jpg *.jpeg *.png *.BMP *.JPG *.JPEG *.PNG)");
  if (chosen) {
    const std::string path = chosen->toStdString();
    try {
      h.Repository().LoadCustomBrush(path);
      CheckBox5 = true;
      Timer1.SetInterval(500);
      if (Form1) Form1->ParamsFolder = std::filesystem::path(path).parent_path().string();
    } catch (const EBrushError& e) {
      Dialogs().Message(CurrentTextWith(kTextBrushInUseStays, {e.what()}));
    }
  }
  show();
}

void TForm4::spSkinButton2Click() {
  AppHost::Instance().AbortRender = true;
  EventLoop::Instance().ProcessMessages();
  if (!CheckBox5) return;
  CheckBox5 = false;
  Timer1.SetInterval(500);
}
