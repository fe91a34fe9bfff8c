#include "platform/qt/dialogs.h"
#include "platform/qt/window_title.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// A file dialog on top, like the message boxes: several tool windows stay on top, and a dialog
// they open must not come up hidden behind them. Without a parent it belongs to the active
// window, so that the window manager keeps it above that one too.
std::optional<QString> ChooseFile(QFileDialog::AcceptMode mode, QWidget* parent, const QString& title,
                                  const QString& start, const QString& filter, int* filterIndex) {
  QFileDialog dialog(parent ? parent : QApplication::activeWindow(), title, start, filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The overwrite question is the program's own, asked after the choice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString f = dialog.selectedFiles().front();
  if (f.isEmpty()) return std::nullopt;
  if (filterIndex) *filterIndex = int(filter.split(";;").indexOf(dialog.selectedNameFilter())) + 1;
  return f;
}

// A short message makes a narrow box, and the window manager shortens its title to fit
// ("At… on"): the box is made wide enough for the whole title and the title bar's buttons.
void RoomForTitle(QMessageBox& box) {
  const int width = TitleBarWidth(box.windowTitle());
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A window the window manager keeps above the ordinary ones, in sight and taking input.
bool StaysOnTop(const QWidget* w) {
  if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized() || !w->isEnabled() || !w->windowHandle())
    return false;
  const Qt::WindowFlags flags = w->windowFlags();
  const Qt::WindowType type = w->windowType();
  return flags.testFlag(Qt::WindowStaysOnTopHint) && !flags.testFlag(Qt::FramelessWindowHint) &&
         type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The window that asks: the one named, else the active one.
QWidget* Asker(QWidget* parent) { return parent ? parent->window() : QApplication::activeWindow(); }

// The window a box is tied to. The window manager keeps a box above the window it is tied to,
// raising that window with it; tied to a window that stays on top, the box comes above every
// window of the program, while tied to the main window it would come up under the tool windows
// that stay on top. So: the window that asks (else the active one) when it stays on top,
// otherwise any shown window of the program that does, otherwise the window that asks.
QWidget* BoxOwner(QWidget* parent) {
  QWidget* asker = Asker(parent);
  if (StaysOnTop(asker)) return asker;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (StaysOnTop(w)) return w;
  return asker;
}

// A message box on top of the program's windows, with the keyboard. Only the native window is
// tied to its owner, so that the box takes no style sheet of that window. Set after the
// modality, which rebuilds a message box's window flags.
void MakeBoxFor(QMessageBox& box, QWidget* parent) {
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  RoomForTitle(box);
  QWidget* over = BoxOwner(parent);
  if (!over || !over->windowHandle()) return;
  box.winId();
  box.windowHandle()->setTransientParent(over->windowHandle());
}

// Shows the box and gives the keyboard back to the window that asked: the window manager
// gives it to the window the box was tied to, which may be another one that stays on top.
int ExecFor(QMessageBox& box, QWidget* parent) {
  const QPointer<QWidget> asker = Asker(parent);
  MakeBoxFor(box, parent);
  const int answer = box.exec();
  if (asker && asker->isVisible() && !asker->isMinimized()) asker->activateWindow();
  return answer;
}

class QtDialogs : public DialogService {
 public:
  void Message(const std::string& text, QWidget* parent) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    // What a message names (an address, a file) can be copied from it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    ExecFor(box, parent);
  }
  bool Ask(const std::string& text, Buttons buttons, const std::optional<std::string>& caption,
           QWidget* parent) override {
    auto yes = buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
    auto no = buttons == Buttons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
    const QString title = caption ? QString::fromStdString(*caption) : QApplication::applicationName();
    QMessageBox box(QMessageBox::Question, title, QString::fromStdString(text), yes | no);
    box.setWindowModality(Qt::ApplicationModal);
    return ExecFor(box, parent) == yes;
  }
  std::optional<QString> OpenFile(const QString& title, const QString& folder, const QString& filter,
                                  QWidget* parent) override {
    return ChooseFile(QFileDialog::AcceptOpen, parent, title, folder, filter, nullptr);
  }
  std::optional<QStringList> OpenFiles(const QString& title, const QString& folder, const QString& filter,
                                       QWidget* parent) override {
    QStringList files = QFileDialog::getOpenFileNames(parent, title, folder, filter);
    if (files.isEmpty()) return std::nullopt;
    return files;
  }
  std::optional<QString> ChooseFolder(const QString& title, const QString& folder, QWidget* parent) override {
    QString f = QFileDialog::getExistingDirectory(parent, title, folder);
    if (f.isEmpty()) return std::nullopt;
    return f;
  }
  std::optional<QString> InputText(const QString& caption, const QString& prompt, const QString& initial,
                                   QWidget* parent) override {
    bool ok = false;
    QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
  }
  std::optional<QString> SaveFile(const QString& title, const QString& proposed, const QString& filter,
                                  int* filterIndex) override {
    return ChooseFile(QFileDialog::AcceptSave, nullptr, title, proposed, filter, filterIndex);
  }
  std::optional<TColor> ChooseColour(TColor initial, QWidget* parent) override {
    QColor chosen = QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), parent);
    if (!chosen.isValid()) return std::nullopt;
    return RGB(chosen.red(), chosen.green(), chosen.blue());
  }
  std::optional<TTextFont> ChooseFont(const TTextFont& initial, QWidget* parent) override {
    // The dialog works in points; the colour is not its business here and stays as it was.
    QFont start(initial.Name);
    start.setPointSize(std::max(initial.Size, 1));
    start.setBold(initial.Bold);
    start.setItalic(initial.Italic);
    start.setUnderline(initial.Underline);
    start.setStrikeOut(initial.Strikeout);
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, start, parent);
    if (!ok) return std::nullopt;
    TTextFont chosen = initial;
    chosen.Name = f.family();
    chosen.Size = f.pointSize() > 0 ? f.pointSize() : initial.Size;
    chosen.Bold = f.bold();
    chosen.Italic = f.italic();
    chosen.Underline = f.underline();
    chosen.Strikeout = f.strikeOut();
    return chosen;
  }
  bool ChoosePrinter(QPrinter& printer) override {
    QPrintDialog dialog(&printer);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Only the choice of printer, paper and orientation: no page ranges or copies.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
  }
};

DialogService* g_service = nullptr;

// The next scripted answer, taken off the queue; nothing (a cancel) when none is left.
template <class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
  if (answers.empty()) return std::nullopt;
  std::optional<T> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}
}  // namespace

DialogService& Dialogs() {
  static QtDialogs real;
  return g_service ? *g_service : real;
}

void SetDialogs(DialogService* service) { g_service = service; }

bool ScriptedDialogs::Ask(const std::string& text, Buttons, const std::optional<std::string>& caption,
                          QWidget* parent) {
  Questions.push_back(text);
  Captions.push_back(caption.value_or(std::string()));
  Askers.push_back(parent);
  if (Answers.empty()) return false;
  bool a = Answers.front();
  Answers.pop_front();
  return a;
}

std::optional<QString> ScriptedDialogs::OpenFile(const QString&, const QString& start, const QString&, QWidget*) {
  Starts.push_back(start);
  return NextAnswer(Files);
}

std::optional<QStringList> ScriptedDialogs::OpenFiles(const QString&, const QString&, const QString&, QWidget*) {
  std::optional<QStringList> files = NextAnswer(FileLists);
  if (files && files->isEmpty()) return std::nullopt;
  return files;
}

std::optional<QString> ScriptedDialogs::ChooseFolder(const QString&, const QString&, QWidget*) {
  return NextAnswer(Folders);
}

std::optional<QString> ScriptedDialogs::InputText(const QString&, const QString& prompt, const QString& initial,
                                                  QWidget*) {
  Prompts.push_back(prompt);
  Offered.push_back(initial);
  return NextAnswer(Inputs);
}

std::optional<QString> ScriptedDialogs::SaveFile(const QString& a, const QString& b, const QString& c,
                                                 int* filterIndex) {
  int index = 0;
  if (!FilterIndexes.empty()) {
    index = FilterIndexes.front();
    FilterIndexes.pop_front();
  }
  if (filterIndex) *filterIndex = index;
  return OpenFile(a, b, c);
}

std::optional<TColor> ScriptedDialogs::ChooseColour(TColor, QWidget*) {
  ++ColourDialogs;
  return NextAnswer(Colours);
}

std::optional<TTextFont> ScriptedDialogs::ChooseFont(const TTextFont&, QWidget*) {
  ++FontDialogs;
  return NextAnswer(Fonts);
}

bool ScriptedDialogs::ChoosePrinter(QPrinter& printer) {
  ++PrinterDialogs;
  if (PrinterChoices.empty()) return false;
  auto choice = std::move(PrinterChoices.front());
  PrinterChoices.pop_front();
  if (choice) choice(printer);
  return true;
}
