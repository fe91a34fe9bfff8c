// The script window: the grid with its pop-up commands and value boxes, the script files, the
// docking beside the parameters window, and the picture steps that scripts (and the main
// window's swap) use. The run itself is in script_runner.cpp.
#include "tools/script_window.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/render/retouch.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/memory.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/window_place.h"

TForm14* Form14 = nullptr;

namespace {
std::string Text(int id) { return CurrentText(id); }
QString T(int id) { return QString::fromStdString(Text(id)); }

const char* const kScriptFilter = "Atelvion script file (*.ats)";

// A menu caption as a cell shows it: without the ampersand of its keyboard accelerator.
std::string WithoutAccelerator(const QString& caption) {
  QString out;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out.toStdString();
}

// The picture steps' frame: both pictures at their natural size at zoom 100 % while they
// change, then stretched to the zoom again and centred.
void BeginFraming() {
  TForm1& f = *Form1;
  f.TrackBar3->setValue(100);
  for (TImage* image : {f.Image1, f.Image2}) {
    image->AutoSize = true;
    image->ApplyAutoSize();
  }
}

void EndFraming() {
  TForm1& f = *Form1;
  for (TImage* image : {f.Image1, f.Image2}) image->AutoSize = false;
  f.TrackBar3Change();
  f.CenterImages();
}

// A picture step: the pane's picture no longer stands where the drawing was made over the photo.
void PutPicture(TImage* image, TBitmap picture) {
  Form1->PicturesReplaced();
  image->SetPicture(std::move(picture));
  image->ApplyAutoSize();
}

// The main window's record of a pane's size follows the picture the pane now shows.
void RecordSourceSize(TForm1& f) {
  f.SourceWidth = f.Image1->Picture().Width();
  f.SourceHeight = f.Image1->Picture().Height();
}

void RecordResultSize(TForm1& f) {
  Host().ResultWidth = f.Image2->Picture().Width();
  Host().ResultHeight = f.Image2->Picture().Height();
}

// The pane's picture resampled to w x h. The drawing still lies over the same part of the
// photo, at another scale.
void ResizePane(TImage* image, int w, int h) {
  TForm1& f = *Form1;
  EventLoop::Instance().ProcessMessages();
  CheckAllocation(std::size_t(w) * std::size_t(h) * 3);
  const TRetouchPairing pairing = RetouchPairingFor(f.RetouchPairing, f.Image1->Picture(), f.Image2->Picture());
  TBitmap sized(w, h);
  SmoothResize(image->Picture(), sized);
  PutPicture(image, std::move(sized));
  f.RetouchPairing =
      image == f.Image1 ? PairingAfterSourceResize(pairing, w, h) : PairingAfterResultResize(pairing, w, h);
}
}  // namespace

// A tool window of the main window; the commands that show it put it on top of the others
// without taking the keyboard.
TForm14::TForm14(QWidget* parent)
    : QWidget(parent ? parent : Form1,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form14");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(T(208));
  NewScriptMsg = Text(225);
  Script.SetCell(0, 0, Text(226));
  BuildControls();
  ShowScript();
  SetCurrentRow(1);
  Timer1.SetInterval(0);
  Timer1.SetOnTimer([this] { Timer1.SetInterval(0); });
  Timer2.SetInterval(0);
  Timer2.SetOnTimer([this] { Timer2Timer(); });
}

void TForm14::BuildControls() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->setNativeMenuBar(false);
  auto menuItem = [this](QAction*& a, const char* name, int text, void (TForm14::*handler)()) {
    a = MainMenu1->addAction(T(text));
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler, name] { Guarded(name, [&] { (this->*handler)(); }); });
  };
  menuItem(Newscript1, "Newscript1", 209, &TForm14::Newscript1Click);
  menuItem(Loadscript1, "Loadscript1", 210, &TForm14::Loadscript1Click);
  menuItem(Savescript1, "Savescript1", 211, &TForm14::Savescript1Click);

  StringGrid1 = new QTableWidget(this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setColumnCount(kScriptColumns);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->horizontalHeader()->setSectionsClickable(false);
  StringGrid1->verticalHeader()->setSectionsClickable(false);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  // The columns are measured in the width of a capital A, about two thirds of the font's size in
  // the Latin fonts. It is taken from the size, not from the letter: a Chinese, Japanese or Korean
  // desktop gives the windows a font whose Latin letters are narrower, and the window keeps its
  // width whatever the desktop's language. The value columns share the rest (FitValueColumns),
  // which the header would otherwise hold to at least the font's widest character.
  const int a = int(std::lround(QFontInfo(StringGrid1->font()).pixelSize() * 2.0 / 3.0));
  StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
  StringGrid1->setColumnWidth(0, 40 * a);
  for (int c = 1; c <= 5; ++c) StringGrid1->setColumnWidth(c, 4 * a);
  StringGrid1->setColumnHidden(kScriptCodeColumn, true);
  StringGrid1->viewport()->installEventFilter(this);
  StringGrid1->installEventFilter(this);
  StringGrid1->horizontalHeader()->installEventFilter(this);

  SpeedButton1 = new QPushButton(T(227), this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setStyleSheet("QPushButton { font-weight: bold; }");
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { Guarded("running the script", [this] { SpeedButton1Click(); }); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto popupItem = [this](QAction*& a, const char* name, int text) {
    a = PopupMenu1->addAction(T(text));
    a->setObjectName(name);
  };
  auto on = [this](QAction* a, std::function<void()> f) {
    connect(a, &QAction::triggered, this, [a, f = std::move(f)] { Guarded(qPrintable(a->objectName()), f); });
  };
  popupItem(Addcurrenteffect1, "Addcurrenteffect1", 212);
  on(Addcurrenteffect1, [this] { Addcurrenteffect1Click(); });
  // The step commands: their names, captions and codes from the script's command table.
  for (const TScriptCommand& c : ScriptCommands()) {
    if (!c.popupItem) continue;
    QAction* action = nullptr;
    popupItem(action, c.popupItem, c.text);
    const int code = c.code;
    if (code == kScriptResizeLeft || code == kScriptResizeRight)
      on(action, [this, code] { ResizeCommandClick(code); });
    else
      on(action, [this, action, code] { CommandClick(action, code); });
  }
  PopupMenu1->addSeparator();
  popupItem(Deleteline1, "Deleteline1", 223);
  popupItem(Insertline1, "Insertline1", 224);
  on(Deleteline1, [this] { Deleteline1Click(); });
  on(Insertline1, [this] { Insertline1Click(); });

  // The grid shows the whole first column and the five value columns.
  const int gridWidth = 40 * a + 20 * a + 48 + 20;
  const int gridHeight = 21 * 20 + 28;
  MainMenu1->setGeometry(0, 0, gridWidth + 16, kMenuBarHeight);
  StringGrid1->setGeometry(8, 30, gridWidth, gridHeight);
  SpeedButton1->setGeometry(8, 30 + gridHeight + 8, 160, 34);
  setFixedSize(gridWidth + 16, 30 + gridHeight + 8 + 34 + 10);
  FitMenuBar();
}

void TForm14::FitValueColumns() {
  // What the first column leaves of the visible width, which the row numbers' header and the
  // scroll bar narrow by the font and the number of rows.
  const int share = (StringGrid1->viewport()->width() - StringGrid1->columnWidth(0)) / 5;
  if (share < 1) return;
  for (int c = 1; c <= 5; ++c) StringGrid1->setColumnWidth(c, share);
}

void TForm14::FitMenuBar() {
  // Chinese, Japanese and Korean titles are taller than the others; a bar too low for its
  // titles would put them all out of sight behind its overflow button.
  const int bar = std::max(kMenuBarHeight, MainMenu1->sizeHint().height());
  MainMenu1->resize(MainMenu1->width(), bar);
  // Measured from the grid, which stands 6 pixels below the bar it was placed for.
  const int grown = bar - (StringGrid1->y() - 6);
  if (grown == 0) return;
  for (QWidget* below : {static_cast<QWidget*>(StringGrid1), static_cast<QWidget*>(SpeedButton1)})
    below->move(below->x(), below->y() + grown);
  setFixedHeight(height() + grown);
}

// ---------------------------------------------------------------------------------------------
// The grid

void TForm14::ShowRow(int row) {
  if (row == 0) {
    QStringList headers;
    for (int c = 0; c < kScriptColumns; ++c) headers << QString::fromStdString(Script.Cell(c, 0));
    StringGrid1->setHorizontalHeaderLabels(headers);
    return;
  }
  for (int c = 0; c < kScriptColumns; ++c) {
    const QString text = QString::fromStdString(Script.Cell(c, row));
    if (QTableWidgetItem* item = StringGrid1->item(row - 1, c))
      item->setText(text);
    else
      StringGrid1->setItem(row - 1, c, new QTableWidgetItem(text));
  }
}

void TForm14::ShowScript() {
  const int current = StringGrid1->currentRow();
  StringGrid1->setRowCount(Script.RowCount() - 1);
  QStringList numbers;
  for (int r = 1; r < Script.RowCount(); ++r) numbers << QString::number(r);
  StringGrid1->setVerticalHeaderLabels(numbers);
  for (int r = 0; r < Script.RowCount(); ++r) ShowRow(r);
  if (current >= 0 && current < StringGrid1->rowCount()) StringGrid1->setCurrentCell(current, 0);
}

int TForm14::CurrentRow() const { return std::max(StringGrid1->currentRow(), 0) + 1; }

void TForm14::SetCurrentRow(int row, int column) {
  if (row < 1 || row >= Script.RowCount()) return;
  StringGrid1->setCurrentCell(row - 1, column);
}

void TForm14::StringGrid1MouseUp(int row, int column, Qt::MouseButton button, QPoint globalPos) {
  // The click that ended a double-click in the load dialog lands here: it does nothing.
  if (Timer1.Interval() > 0 || running_ || row < 1 || row >= Script.RowCount()) return;
  SetCurrentRow(row, column);
  if (column == 0) {
    if (button == Qt::LeftButton) PopupMenu1->exec(globalPos);
    return;
  }
  if (column >= 1 && column <= 5) {
    const std::optional<QString> typed =
        Dialogs().InputText("", "# = ", QString::fromStdString(Script.Cell(column, row)), this);
    if (typed) {
      TScriptRow cells = Script.Row(row);
      cells[std::size_t(column)] = typed->toStdString();
      // A value the row's run could not read as a number stays out of the grid, as a script
      // file holding one is refused, with the loader's words: the cell keeps what it had.
      if (const std::optional<std::string> problem = ValueProblem(cells, column, row)) {
        Dialogs().Message(*problem, this);
      } else {
        Script.SetRow(row, std::move(cells));
        ShowRow(row);
      }
    }
    ApplyRow(row);
  }
  SetCurrentRow(row, 0);
}

void TForm14::ApplyRow(int row) {
  if (!Form4) return;
  const int code = ScriptValue(Script.Cell(kScriptCodeColumn, row));
  if (code < 100) {
    const int item = EffectItem(code);
    if (item >= 0) Form4->ListBox1->ItemIndex = Form4->ListBox1->HotItem = item;
  }
  Form4->ListBox1Click();
  SetSliders(row);
}

void TForm14::SetSliders(int row) {
  for (int k = 0; k < 5; ++k) {
    const std::string& value = Script.Cell(k + 1, row);
    if (!value.empty()) Form4->Sliders[k]->setValue(ScriptValue(value));
  }
}

void TForm14::Addcurrenteffect1Click() {
  if (!Form4) return;
  const int row = CurrentRow();
  const int item = std::clamp(Form4->ListBox1->ItemIndex, 0, kEffectListItems - 1);
  const int effect = Form4->EffectIndex;
  TScriptRow cells;
  cells[0] = Form4->ListBox1->Items[std::size_t(item)].toStdString();
  // Only the sliders the effect shows: an effect with fewer parameters leaves cells empty.
  for (int k = 0; k < 5; ++k)
    if (TForm4::SliderShown(effect, k)) cells[std::size_t(k + 1)] = std::to_string(Form4->Sliders[k]->value());
  cells[kScriptCodeColumn] = std::to_string(effect);
  Script.SetRow(row, cells);
  ShowRow(row);
  SetCurrentRow(row <= 48 ? row + 1 : row);
}

void TForm14::ResizeCommandClick(int code) {
  if (!Form1) return;
  const int row = CurrentRow();
  const std::optional<QString> x =
      Dialogs().InputText("Resize image", "x = ", QString::number(Form1->SourceWidth), this);
  if (!x) return;
  const std::optional<QString> y =
      Dialogs().InputText("Resize image", "y = ", QString::number(Form1->SourceHeight), this);
  if (!y) return;
  const std::optional<int> w = ScriptNumber(x->toStdString()), h = ScriptNumber(y->toStdString());
  if (!w || !h || *w <= 0 || *h <= 0) return;
  Script.SetRow(row, {WithoutAccelerator(CommandAction(code)->text()), x->toStdString(), y->toStdString(), "", "", "",
                      std::to_string(code)});
  ShowRow(row);
}

QAction* TForm14::CommandAction(int code) const {
  const TScriptCommand* command = FindScriptCommand(code);
  return command && command->popupItem ? PopupMenu1->findChild<QAction*>(command->popupItem) : nullptr;
}

void TForm14::CommandClick(QAction* command, int code) {
  const int row = CurrentRow();
  Script.SetRow(row, {WithoutAccelerator(command->text()), "", "", "", "", "", std::to_string(code)});
  ShowRow(row);
}

void TForm14::Deleteline1Click() {
  const int row = CurrentRow();
  Script.DeleteLine(row);
  ShowScript();
  SetCurrentRow(row);
}

void TForm14::Insertline1Click() {
  const int row = CurrentRow();
  Script.InsertLine(row);
  ShowScript();
  SetCurrentRow(row);
}

void TForm14::Newscript1Click() {
  if (running_) return;
  if (!Dialogs().Ask(NewScriptMsg, DialogService::Buttons::OkCancel, std::string())) return;
  Script.Clear();
  ShowScript();
  SetCurrentRow(1);
}

// ---------------------------------------------------------------------------------------------
// Script files

std::optional<QString> TForm14::AskFile(bool save) {
  // The window steps aside while the dialog is up.
  hide();
  EventLoop::Instance().ProcessMessages();
  if (folder_.empty() && Form1) folder_ = Form1->ParamsFolder;
  std::optional<QString> chosen;
  if (save) {
    const QString proposed = QString::fromStdString(
        folder_.empty() ? std::string("Script.ats") : (std::filesystem::path(folder_) / "Script.ats").string());
    chosen = Dialogs().SaveFile(T(211), proposed, kScriptFilter);
  } else {
    chosen = Dialogs().OpenFile(T(210), QString::fromStdString(folder_), kScriptFilter, this);
  }
  if (chosen && chosen->isEmpty()) chosen.reset();
  if (chosen) folder_ = std::filesystem::path(chosen->toStdString()).parent_path().string();
  return chosen;
}

void TForm14::Loadscript1Click() {
  if (running_) return;
  const std::optional<QString> chosen = AskFile(false);
  // The mouse-up that ends a double-click in the dialog would otherwise act on the grid.
  Timer1.SetInterval(500);
  // Back, with the keyboard, before a refused file's message, which then comes over this
  // window and gives the keyboard back to it.
  ShowOnTop();
  activateWindow();
  if (chosen) LoadStringGrid(chosen->toStdString());
}

void TForm14::Savescript1Click() {
  if (running_) return;
  std::optional<QString> chosen = AskFile(true);
  // Back, with the keyboard, before a failed write's message (as after loading).
  ShowOnTop();
  activateWindow();
  if (chosen) {
    std::string path = chosen->toStdString();
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".ats") path += ".ats";
    SaveStringGrid(path);
  }
}

bool TForm14::LoadStringGrid(const std::string& path) {
  TScriptRead read = ReadScriptFile(path);
  if (!read.script) {
    Dialogs().Message(ScriptFileMessage(path, read), this);
    return false;
  }
  Script = std::move(*read.script);
  ShowScript();
  SetCurrentRow(1);
  return true;
}

bool TForm14::SaveStringGrid(const std::string& path) {
  std::string error;
  if (!WriteScriptFile(path, Script, error)) {
    Dialogs().Message(error, this);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Window events

void TForm14::ApplyLanguage() {
  NewScriptMsg = Text(225);
  Script.SetCell(0, 0, Text(226));
  ShowRow(0);
  FitMenuBar();
}

void TForm14::ShowOnTop() {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  show();
  raise();
}

void TForm14::showEvent(QShowEvent*) {
  // The first showing puts the window against the parameters window's left edge (its right
  // edge where the screen has no room on the left); later ones leave it where it was, on the
  // screen, unless it would cover the parameters window there.
  const bool first = !placed_ && Form4;
  if (first) placed_ = true;
  WindowLayout::ScriptShown(first);
  raise();
}

void TForm14::closeEvent(QCloseEvent* e) {
  // The windows that made room for this one go back where they stood.
  WindowLayout::ScriptClosed();
  e->accept();
}

void TForm14::moveEvent(QMoveEvent*) {
  // The parameters window follows while the user drags this one, on the other side where the
  // screen has no room on the right.
  WindowLayout::ScriptMoved();
}

void TForm14::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Guarded("running the script", [this] { SpeedButton1Click(); });
    return;
  }
  QWidget::keyPressEvent(e);
}

bool TForm14::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) raise();
  return QWidget::event(e);
}

bool TForm14::eventFilter(QObject* watched, QEvent* event) {
  // The column headers span the visible width: the row numbers' header and the scroll bar have
  // taken their room once they are laid out.
  if (watched == StringGrid1->horizontalHeader() && event->type() == QEvent::Resize) FitValueColumns();
  if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(event);
    const QModelIndex index = StringGrid1->indexAt(m->position().toPoint());
    if (index.isValid()) {
      const int row = index.row() + 1, column = index.column();
      const QPoint at = m->globalPosition().toPoint();
      const Qt::MouseButton button = m->button();
      // After the view's own handling, so that the clicked cell is the current one.
      QMetaObject::invokeMethod(
          this, [this, row, column, button, at] { Guarded("the script grid", [&] { StringGrid1MouseUp(row, column, button, at); }); },
          Qt::QueuedConnection);
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress && watched == StringGrid1) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Guarded("running the script", [this] { SpeedButton1Click(); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Picture steps

void TForm14::swapimages() {
  if (!Form1 || Form1->RenderGuarded()) return;
  SwapPanes();
}

void TForm14::SwapPanes() {
  TForm1& f = *Form1;
  const int zoom = f.TrackBar3->value();
  BeginFraming();
  // The drawing becomes the photo and the photo the drawing: where one lay over the other
  // still holds, reversed.
  const std::optional<TRetouchPairing> kept = KeptPairing(f.RetouchPairing, f.Image1->Picture(), f.Image2->Picture());
  TBitmap left = std::move(f.Image1->Picture());
  TBitmap right = std::move(f.Image2->Picture());
  PutPicture(f.Image1, std::move(right));
  PutPicture(f.Image2, std::move(left));
  if (kept) f.RetouchPairing = PairingAfterSwap(*kept);
  // The run's photo lies under the new left picture as under the drawing it was.
  leftOverStart_ = leftOverStart_ && kept ? PairingThrough(*leftOverStart_, *kept) : std::nullopt;
  RecordSourceSize(f);
  RecordResultSize(f);
  f.ShowSourceStatus();
  f.NewImage = true;
  f.DrawingReplaced();
  f.SaveToHistory(kHistorySource);
  f.SaveToHistory(kHistoryResult);
  EndFraming();
  f.TrackBar3->setValue(zoom);
  f.CenterImages();
  // The live preview starts again at its top-left corner at full size.
  AppHost& h = AppHost::Instance();
  h.Origin = {0, 0};
  if (Form4) {
    Form4->PanStart = {0, 0};
    {
      QSignalBlocker quiet(Form4->TrackBar6);
      Form4->TrackBar6->setValue(25);
    }
    Form4->PreviewZoom = 100;
    h.CropSize = TForm4::CropSizeFor(100);
  }
}

void TForm14::Storeimage(const TBitmap& BmpToStore, const std::string& caption) {
  TBitmap stored = BmpToStore;
  stored.SetPixelFormat(PixelFormat::pf24bit);
  StoredBitmap = std::move(stored);
  StoredCaption = caption;
}

void TForm14::Retrieveimage(const std::string& side) {
  if (StoredBitmap.Empty() || !Form1) return;
  std::string s = side;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (s != "left" && s != "right") return;
  TForm1& f = *Form1;
  BeginFraming();
  // The pane's recorded size follows the picture it now shows, so that the next finishing step
  // does not cut the picture to the old size.
  if (s == "left") {
    leftOverStart_.reset();
    PutPicture(f.Image1, StoredBitmap);
    RecordSourceSize(f);
    f.SaveToHistory(kHistorySource);
  } else {
    PutPicture(f.Image2, StoredBitmap);
    RecordResultSize(f);
    // The drawing shown is the stored picture, under the name it had.
    f.DrawingReplaced(StoredCaption);
    f.SaveToHistory(kHistoryResult);
  }
  EndFraming();
}

void TForm14::resizeleftimage(int w, int h) {
  if (!Form1) return;
  TForm1& f = *Form1;
  BeginFraming();
  if (w <= 1 || h <= 1) return;
  ResizePane(f.Image1, w, h);
  if (leftOverStart_) leftOverStart_ = PairingAfterResultResize(*leftOverStart_, w, h);
  RecordSourceSize(f);
  AppHost::Instance().Origin = {f.SourceWidth > 200 ? f.SourceWidth / 2 - 100 : 0, 0};
  // The drawing stays as it was: the replay's line while it is the replay.
  f.ShowStatusLine(TForm1::TPhotoLine::DialogFileName);
  f.SaveToHistory(kHistorySource);
  EndFraming();
}

void TForm14::resizerightimage(int w, int h) {
  if (!Form1) return;
  TForm1& f = *Form1;
  BeginFraming();
  if (w < 2 || h < 2) return;
  ResizePane(f.Image2, w, h);
  RecordResultSize(f);
  // A resampled replay is no longer the high-resolution picture.
  f.EndReplay();
  f.SaveToHistory(kHistoryResult);
  EndFraming();
}

void TForm14::RestoreSourceBitmap(const TBitmap& SourceBmp) {
  if (!Form1) return;
  TForm1& f = *Form1;
  BeginFraming();
  // The photo the run started from: the drawing lies over it where it lay over the left
  // picture, placed as that picture lies over the photo (resized, turned, or a drawing swapped
  // in). Where the run put another picture in the pane, the drawing's place is unknown.
  std::optional<TRetouchPairing> pairing;
  const std::optional<TRetouchPairing> drawing = KeptPairing(f.RetouchPairing, f.Image1->Picture(), f.Image2->Picture());
  const std::optional<TRetouchPairing> left = KeptPairing(leftOverStart_, SourceBmp, f.Image1->Picture());
  if (drawing && left) pairing = PairingThrough(*left, *drawing);
  PutPicture(f.Image1, SourceBmp);
  f.RetouchPairing = pairing;
  if (running_) leftOverStart_ = RetouchPairingOf(SourceBmp, SourceBmp);
  RecordSourceSize(f);
  f.ShowStatusLine();
  f.SaveToHistory(kHistorySource);
  EndFraming();
}
