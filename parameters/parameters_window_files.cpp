// The parameters window's menu: load, save and reset the parameter table.
#include <QGuiApplication>
#include <QMenu>
#include <filesystem>

#include "app/main_window.h"
#include "app/app_host.h"
#include "engine/store/repository.h"
#include "localisation/language_texts.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/parameters_window.h"
#include "parameters/table/paramfile.h"
#include "platform/qt/dialogs.h"

namespace {
// Short name for the current language's caption with the given id, used below for the menu items
// and the dialog titles.
QString T(int id) { return CurrentCaption(id); }

// "Atelvion parameter files (*.atv)|*.atv" as a dialog filter.
QString ParamFilter() {
  // Keeps only the part of the caption before its first '|', so "X|Y" gives "X"; a caption with no
  // '|' gives the fixed English filter instead.
  QString text = T(114);
  int bar = text.indexOf('|');
  return bar >= 0 ? text.left(bar) : QString("Atelvion parameter files (*.atv)");
}

// The folder part of a path, so "/a/b/c.atv" gives "/a/b"; a bare file name gives an empty string.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
}  // namespace

// The bar is drawn inside the window rather than as a native menu, and its one menu holds three
// actions that call the load, save and reset handlers; the object names let each action be found
// by name.
void TForm4::BuildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setNativeMenuBar(false);
  // As wide as the window gets with the brush buttons, so that the bar spans it then too.
  MainMenu1->setGeometry(0, 0, kBrushesWidth, 24);
  QMenu* menu = MainMenu1->addMenu("&Parameters");
  menu->addAction(T(111), this, [this] { Loadparameters1Click(); })->setObjectName("Loadparameters1");
  menu->addAction(T(112), this, [this] { Saveparameters1Click(); })->setObjectName("Saveparameters1");
  menu->addAction(T(113), this, [this] { Resetparameters1Click(); })->setObjectName("Resetparameters1");
}

// Every effect's row of five is set back to its defaults, not only the current effect's;
// Edit1Change then puts the current effect's values on the sliders.
void TForm4::Resetparameters1Click() {
  for (int i = 0; i < kEffectCount; ++i) Params[std::size_t(i)] = Defaults[std::size_t(i)];
  Edit1Change();
}

// Stores the first kParamFileEffects rows of Params, the selected list item, the brush list and
// the main window's source and last saved paths. When nothing is selected the item is stored as 1.
// A write error is shown and gives false, so the caller keeps its remembered folder.
bool TForm4::SaveParameterFile(const std::string& path) {
  ParamFile file;
  for (int i = 0; i < kParamFileEffects; ++i) file.params[std::size_t(i)] = Params[std::size_t(i)];
  file.item = ListBox1->ItemIndex < 0 ? 1 : ListBox1->ItemIndex;
  if (CustBrushForm) file.brushes = CustBrushForm->Memo1;
  if (Form1) {
    file.sourcePath = Form1->SourcePath;
    file.resultPath = Form1->LastSavedFile;
  }
  std::string error;
  if (!WriteParamFile(path, file, error)) {
    Dialogs().Message(error);
    return false;
  }
  return true;
}

void TForm4::Saveparameters1Click() {
  const std::string folder = Form1 ? Form1->ParamsFolder : std::string();
  const QString proposed = QString::fromStdString(folder.empty() ? std::string("Params.atv")
                                                                 : (std::filesystem::path(folder) / "Params.atv").string());
  std::optional<QString> chosen = Dialogs().SaveFile(T(112), proposed, ParamFilter());
  if (!chosen) return;
  std::string path = chosen->toStdString();
  // The check is case-sensitive: "x.atv" is kept as it is, while "x" and "x.ATV" both get ".atv"
  // appended.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".atv") != 0) path += ".atv";
  // The folder is remembered only after the file was written.
  if (SaveParameterFile(path) && Form1) Form1->ParamsFolder = FolderOf(path);
}

void TForm4::Loadparameters1Click() {
  // Ctrl is read before the dialog opens, so it counts only if held at the click; it makes the
  // file's pictures load as well.
  const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  const QString folder = Form1 ? QString::fromStdString(Form1->ParamsFolder) : QString();
  std::optional<QString> chosen = Dialogs().OpenFile(T(111), folder, ParamFilter());
  if (!chosen) return;
  const std::string path = chosen->toStdString();
  if (LoadParameterFile(path, ctrl) && Form1) Form1->ParamsFolder = FolderOf(path);
}

bool TForm4::LoadParameterFile(const std::string& path, bool reloadPictures) {
  // A file that cannot be parsed is named in a message, and nothing in the window changes.
  ParamFileParse read = ReadParamFile(path);
  if (!read.ok) {
    Dialogs().Message(read.error);
    return false;
  }
  // Every brush is read before anything changes: a brush that cannot be loaded refuses the file.
  std::vector<TBitmap> brushes;
  for (const std::string& name : read.file.brushes) {
    try {
      brushes.push_back(ReadCustomBrushFile(name));
    } catch (const std::exception& e) {
      Dialogs().Message(CurrentTextWith(kTextParamFileBrushUnusable, {path, e.what()}));
      return false;
    }
  }

  const ParamFile& f = read.file;
  for (int i = 0; i < kParamFileEffects; ++i) Params[std::size_t(i)] = f.params[std::size_t(i)];
  // The list's selection and its hot item both move to the stored item, and the edit text takes
  // that item's text.
  ListBox1->ItemIndex = ListBox1->HotItem = f.item;
  Edit1Change();
  SetEditText(ListBox1->Items[std::size_t(f.item)]);

  // Cleared first, so that it stays false when there is no brushes window or the file lists no
  // brushes; otherwise the list's last brush becomes painting 4's brush.
  CustomBrushesLoaded = false;
  if (CustBrushForm) {
    CustBrushForm->Memo1 = f.brushes;
    CustBrushForm->CustomBrushes = std::move(brushes);
    CustomBrushesLoaded = !CustBrushForm->CustomBrushes.empty();
    if (CustomBrushesLoaded) {
      AppHost::Instance().Repository().SetPainting4Brush(CustBrushForm->CustomBrushes.back());
      CustBrushForm->ShowBrushes();
    }
    // Several brushes may be turned to fit their frame; the window closes itself either way.
    if (CustBrushForm->CustomBrushes.size() >= 2) {
      if (Dialogs().Ask("                Optimize brushes?", DialogService::Buttons::YesNo))
        CustBrushForm->OptimizeLoaded();
      else
        CustBrushForm->Timer1.SetEnabled(true);
    }
  }

  // Pictures load only when Ctrl was held and both stored paths name existing files; the
  // error_code makes a failing check count as "not a file" instead of throwing.
  if (reloadPictures && Form1 && !f.sourcePath.empty() && !f.resultPath.empty()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(f.sourcePath, ec) && std::filesystem::is_regular_file(f.resultPath, ec)) {
      // The drawing first, then the source: one step back leaves the drawing in the result pane.
      if (Form1->LoadImageFile(f.resultPath) && Form1->LoadImageFile(f.sourcePath)) {
        Form1->undo();
        Form1->CenterImages();
      }
    }
  }
  return true;
}

// Only the slider values are taken from the file at start-up; the list item, the brushes and the
// pictures stay as they are, and FormActivate then settles the texture choice.
bool TForm4::LoadParametersAtStartup(const std::string& path) {
  ParamFileParse read = ReadParamFile(path);
  if (!read.ok) {
    Dialogs().Message(read.error);
    return false;
  }
  for (int i = 0; i < kParamFileEffects; ++i) Params[std::size_t(i)] = read.file.params[std::size_t(i)];
  // The sliders show the current effect's new values.
  Edit1Change();
  FormActivate();
  return true;
}
