// The main window's commands: the menu bar with its shortcuts, the panes' pop-up menus, the
// quick picture operations (swap, quarter turns, automatic contrast, invert, resize) and the
// commands that open the other windows.
#include <QActionGroup>
#include <string_view>

#include "app/main_window.h"
#include "app/app_host.h"
#include "app/update_check.h"
#include "app/web_site.h"
#include "engine/operations/colour.h"
#include "engine/contract.h"
#include "engine/operations/geometry.h"
#include "engine/operations/histogram.h"
#include "localisation/about_window.h"
#include "localisation/language_texts.h"
#include "localisation/languages.h"
#include "localisation/donation_window.h"
#include "localisation/credits_window.h"
#include "localisation/information_window.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "parameters/retouch_brush_window.h"
#include "platform/graphics/memory.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/window_place.h"
#include "tools/batch_window.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"
#include "tools/source_modification_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
QString Caption(int id) { return CurrentCaption(id); }

void ShowInFront(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
  w->activateWindow();
}

void CloseIfShown(QWidget* w) {
  if (w && w->isVisible()) w->close();
}

}  // namespace

void TForm1::BuildMenus() {
  auto make = [this](QAction*& a, const char* name, int text, QKeySequence key, void (TForm1::*handler)()) {
    a = new QAction(Caption(text), this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, handler, name] { Guarded(name, [&] { (this->*handler)(); }); });
    // On the window too, so that the shortcut works while the render-time bar replaces the menu.
    addAction(a);
  };
  make(Impression1, "Impression1", 4, QKeySequence(Qt::CTRL | Qt::Key_P), &TForm1::Imprimer1Click);
  make(Quitter1, "Quitter1", 5, QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Quit1Click);
  make(Intervertir1, "Intervertir1", 217, QKeySequence(Qt::Key_F12), &TForm1::Swap1Click);
  make(ModifySource1, "ModifySource1", 16, QKeySequence(Qt::Key_F9), &TForm1::ModifySourceImage1Click);
  make(ResizeSource1, "ResizeSource1", 9, QKeySequence(Qt::CTRL | Qt::Key_R),
       &TForm1::Redimensionnerlimagesource1Click);
  make(RotRight1, "RotRight1", 10, QKeySequence(Qt::Key_R), &TForm1::Rotateright1Click);
  make(RotLeft1, "RotLeft1", 11, QKeySequence(Qt::Key_L), &TForm1::Rotateleft1Click);
  make(AutoContrast1, "AutoContrast1", 17, QKeySequence(Qt::CTRL | Qt::Key_A), &TForm1::Automaticcontrast1Click);
  make(Invert1, "Invert1", 236, QKeySequence(Qt::CTRL | Qt::Key_I), &TForm1::Invert1Execute);
  make(Dessin1, "Dessin1", 20, QKeySequence(Qt::Key_F10), &TForm1::Sketchit1Click);
  make(AjouterTexte1, "AjouterTexte1", 21, QKeySequence(Qt::CTRL | Qt::Key_T), &TForm1::Ajoutdetexte1Click);
  make(Batch1, "Batch1", 19, QKeySequence(Qt::CTRL | Qt::Key_B), &TForm1::Batchprocessing1Click);
  make(Scripting1, "Scripting1", 208, QKeySequence(Qt::Key_F5), &TForm1::Script1Click);
  make(Onlinehelp1, "Onlinehelp1", 24, QKeySequence(Qt::Key_F1), &TForm1::Aideenligne1Click);
  make(Check4update1, "Check4update1", 180, QKeySequence(Qt::CTRL | Qt::Key_U), &TForm1::CheckforupdateClick);
  make(Thx1, "Thx1", 169, QKeySequence(), &TForm1::Remerciements1Click);
  make(Apropos1, "Apropos1", 23, QKeySequence(), &TForm1::About2Click);
  make(Coffee1, "Coffee1", 29, QKeySequence(Qt::Key_F2), &TForm1::Unpetitcaf1Click);
  // Without a web site nothing goes on line.
  Check4update1->setEnabled(!WebSite().empty());
  Onlinehelp1->setEnabled(!WebSite().empty());

  Openpicture1->setText(Caption(1));
  Savedrawing1->setText(Caption(2));
  Annuler1->setText(Caption(12));
  Rtablir1->setText(Caption(13));
  Copierpressepapier1->setText(Caption(14));
  Collerpressepapier1->setText(Caption(15));
  papierpeint1->setText(Caption(3));

  QMenu* file = ActionMainMenuBar1->addMenu(Caption(0));
  file->setObjectName("File1");
  file->addActions({Openpicture1, Savedrawing1, Impression1, Quitter1});
  QMenu* edit = ActionMainMenuBar1->addMenu(Caption(7));
  edit->setObjectName("Edit1");
  edit->addActions({Annuler1, Rtablir1, Copierpressepapier1, Collerpressepapier1, Intervertir1, papierpeint1});
  edit->addSeparator();
  edit->addActions({ModifySource1, ResizeSource1, RotRight1, RotLeft1, AutoContrast1, Invert1});
  edit->addSeparator();
  edit->addActions({Dessin1, AjouterTexte1});
  edit->addSeparator();
  edit->addActions({Batch1, Scripting1});
  QMenu* help = ActionMainMenuBar1->addMenu(Caption(22));
  help->setObjectName("About1");
  help->addActions({Onlinehelp1, Check4update1});
  // The languages by their own names; each entry only sets its language, at any time (a choice
  // made during a render applies when the render has ended).
  QMenu* languages = help->addMenu(Caption(6));
  languages->setObjectName("Changelangage1");
  auto* languageGroup = new QActionGroup(this);
  languageGroup->setExclusive(true);
  for (const char* word : LanguageMenuOrder()) {
    const LanguageRow* row = FindLanguage(word);
    QAction* a = languages->addAction(QString::fromUtf8(row->caption));
    a->setObjectName(row->action);
    a->setCheckable(true);
    languageGroup->addAction(a);
    connect(a, &QAction::triggered, this, [row] { Guarded("changing the language", [row] { SetLanguage(row->word); }); });
    LanguageActions.push_back(a);
  }
  QMenu* styles = help->addMenu(Caption(8));
  styles->setObjectName("Changewindowstyle1");
  styles->addActions({Carbon1, Slate1, Obsidian1});
  help->addActions({Thx1, Apropos1, Coffee1});

  // The panes' pop-up menus open at the cursor on a right click, never during a render.
  PopupActionBar1 = new QMenu(this);
  PopupActionBar1->addActions({Openpicture1, Collerpressepapier1});
  PopupActionBar2 = new QMenu(this);
  PopupActionBar2->addActions({Savedrawing1, Copierpressepapier1, Intervertir1});
  auto popup = [this](TImage* image, QMenu*& menu) {
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this, [this, image, &menu](const QPoint& at) {
      if (Host().Busy || AppHost::Instance().PreviewBusy || CropMode || Host().RetouchMode) return;
      menu->popup(image->mapToGlobal(at));
    });
  };
  popup(Image1, PopupActionBar1);
  popup(Image2, PopupActionBar2);
  FormResize();
}

// --- Quick picture operations ---

void TForm1::Swap1Click() {
  if (RenderGuarded()) return;
  Form14->swapimages();
  // The live preview starts again at full size near the new source's centre.
  if (Form4) {
    Form4->ResetPreviewCrop(Image1->Picture(), 200);
    Form4->Timer1.SetInterval(500);
  }
}

namespace {
// Arms the live preview after a change of the source (only while it is shown, when asked).
void ArmPreview(int ms, bool onlyWhenShown) {
  if (Form4 && (!onlyWhenShown || Form4->isVisible())) Form4->Timer1.SetInterval(ms);
}
}  // namespace

void TForm1::RotateBoth(int angle) {
  if (RenderGuarded() || (Form9 && Form9->isVisible())) return;
  TurnPanes(angle);
}

void TForm1::TurnPanes(int angle) {
  CloseIfShown(Form13);
  // Both pictures turn together, so the drawing still lies over the same part of the photo.
  const std::optional<TRetouchPairing> kept = KeptPairing(RetouchPairing, Image1->Picture(), Image2->Picture());
  PicturesReplaced();
  Image1->hide();
  Image2->hide();
  Rotate90InPlace(Image1->Picture(), angle);
  Rotate90InPlace(Image2->Picture(), angle);
  if (kept) RetouchPairing = PairingAfterTurn(*kept, angle == 90);
  for (TImage* image : {Image1, Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
  SourceWidth = Image1->Picture().Width();
  SourceHeight = Image1->Picture().Height();
  Host().ResultWidth = Image2->Picture().Width();
  Host().ResultHeight = Image2->Picture().Height();
  // The status line tells the turned size (the replay's, while the drawing is the replay).
  ShowStatusLine();
  for (TImage* image : {Image1, Image2}) image->AutoSize = false;
  TrackBar3Change();
  CenterImages();
  Image1->show();
  Image2->show();
  PaintBox1->update();
  PaintBox2->update();
}

void TForm1::Rotateright1Click() { RotateBoth(90); }
void TForm1::Rotateleft1Click() { RotateBoth(-90); }

void TForm1::AdjustSource(const std::function<void(TBitmap& source)>& adjust) {
  EngineHost& h = Host();
  h.Busy = true;
  // Busy and the cursor come back whatever happens to the operation.
  struct Restore {
    EngineHost& h;
    ~Restore() {
      h.Busy = false;
      h.SetCursor(TCursor::Default);
    }
  } restore{h};
  h.SetCursor(TCursor::HourGlass);
  adjust(Image1->Picture());
  Image1->Refresh();
  h.Busy = false;
  h.SetCursor(TCursor::Default);
  SaveToHistory(kHistorySource);
}

void TForm1::Automaticcontrast1Click() {
  if (RenderGuarded()) return;
  AdjustSource([](TBitmap& source) {
    EqualizeHistogram(source, 0.2f);
    BoostLocalContrast(source, source, 20);
    BoostSaturationAndLightness(source, source);
  });
  ArmPreview(100, true);
}

void TForm1::NegativeImages() {
  // The pictures stay where they were over each other, but the strokes no longer make the
  // drawing shown.
  if (Form4) Form4->ShowStrokeButtons(false);
  NegateBitmap(Image1->Picture());
  NegateBitmap(Image2->Picture());
  Image1->Refresh();
  Image2->Refresh();
}

void TForm1::Invert1Execute() {
  if (RenderGuarded()) return;
  NegativeImages();
  SaveToHistory(kHistorySource);
  SaveToHistory(kHistoryResult);
  ArmPreview(500, false);
}

bool TForm1::resizesource(int w, int h) {
  const bool textOpen = Form9 && Form9->isVisible();
  CloseIfShown(Form9);
  bool resized = true;
  TBitmap source, result;
  TRetouchPairing pairing;
  if (w > 1 && h > 1) {
    EventLoop::Instance().ProcessMessages();
    // A drawing of the photo's size takes the photo's new size; a larger or smaller one (a
    // frame, a crop) is scaled by the same factors, so that it keeps its proportions and the
    // retouch brush still finds the photo under it.
    pairing = PairingAfterResize(RetouchPairingFor(RetouchPairing, Image1->Picture(), Image2->Picture()), w, h);
    const TPoint drawing{pairing.ResultWidth, pairing.ResultHeight};
    // Both pictures are made before either is replaced: without the memory for them, nothing
    // changes.
    try {
      CheckAllocation((std::size_t(w) * std::size_t(h) + std::size_t(drawing.X) * std::size_t(drawing.Y)) * 3 +
                      std::size_t(h + drawing.Y) * 8);
      source = TBitmap(w, h);
      result = TBitmap(drawing.X, drawing.Y);
      SmoothResize(Image1->Picture(), source);
      SmoothResize(Image2->Picture(), result);
    } catch (const std::bad_alloc&) {
      Dialogs().Message(kNotEnoughMemoryMessage);
      resized = false;
    }
  }
  if (resized && w > 1 && h > 1) {
    Image1->SetPicture(std::move(source));
    Image2->SetPicture(std::move(result));
    RetouchPairing = pairing;
    if (Form4) Form4->ShowStrokeButtons(false);
    SourceWidth = w;
    SourceHeight = h;
    Host().ResultWidth = Image2->Picture().Width();
    Host().ResultHeight = Image2->Picture().Height();
    AppHost::Instance().Origin = {w <= 200 ? 0 : w / 2 - 100, 0};
    // A resampled replay is no longer the high-resolution picture.
    EndReplay();
    ShowSourceStatus(TPhotoLine::DialogFileName);
    CenterImages();
    ArmPreview(500, true);
  }
  if (textOpen) {
    Form9->show();
    // The text starts again from the new picture's top-left corner.
    Form9->ScrollBar1->setValue(0);
    Form9->ScrollBar2->setValue(0);
    Form9->ScrollBar1->setMaximum(Host().ResultWidth);
    Form9->ScrollBar2->setMaximum(Host().ResultHeight);
  }
  return resized;
}

// --- Commands that open windows ---

void TForm1::Imprimer1Click() {
  if (RenderGuarded() || !Impression1->isEnabled()) return;
  ShowInFront(Form6);
}

void TForm1::ModifySourceImage1Click() {
  if (RenderGuarded()) return;
  ShowInFront(Form11);
}

void TForm1::Redimensionnerlimagesource1Click() {
  if (RenderGuarded()) return;
  Host().AbortRender = true;
  EventLoop::Instance().ProcessMessages();
  ShowInFront(Form10);
}

void TForm1::Sketchit1Click() {
  if (Form4) Form4->Shrunk = false;
  if (RenderGuarded()) return;
  CloseIfShown(Form9);
  if (Form2 && Form2->isVisible()) return;
  ShowParamsOnIdle = false;
  if (Form4) {
    // Shown, in front and with the keyboard, wherever the user left it, on the screen. From
    // its thumbnail it comes back exactly as when the pointer enters the thumbnail.
    const bool thumbnail = !Form4->Panel1->isHidden();
    Form4->show();
    if (thumbnail) Form4->Image8MouseEnter();
    else WindowLayout::ParametersShown();
    Form4->raise();
    Form4->activateWindow();
    Form4->repaint();
  }
}

void TForm1::Ajoutdetexte1Click() {
  if (RenderGuarded()) return;
  ShowInFront(Form9);
}

void TForm1::Batchprocessing1Click() {
  if (RenderGuarded()) return;
  CloseIfShown(Form4);
  ShowInFront(Form2);
}

void TForm1::Script1Click() {
  if (RenderGuarded()) return;
  Sketchit1Click();
  if (Form14) Form14->ShowOnTop();
}

void TForm1::Aideenligne1Click() {
  if (RenderGuarded()) return;
  const std::string page = WebPage("/help");
  if (page.empty()) return;
  if (Dialogs().Ask(CurrentLanguage().OnlineHelpQuestion, DialogService::Buttons::OkCancel))
    OpenLink(page, page);
}

void TForm1::CheckforupdateClick() { Check4Update(); }

void TForm1::Check4Update() {
  if (UpdateCheck) UpdateCheck->Start(TUpdateCheck::Mode::Manual);
}

void TForm1::Check4Update2() {
  if (UpdateCheck) UpdateCheck->Start(TUpdateCheck::Mode::Silent);
}

void TForm1::Remerciements1Click() {
  if (RenderGuarded()) return;
  ShowInFront(Form12);
}

void TForm1::About2Click() {
  if (RenderGuarded()) return;
  ShowInFront(Form3);
}

void TForm1::Unpetitcaf1Click() {
  if (RenderGuarded()) return;
  ShowInFront(Form8);
}

void TForm1::PayPal() { Unpetitcaf1Click(); }
