#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {
class QtDialogs : public DialogService {
 public:
  void Message(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
  }
  bool Ask(const std::string& text, Buttons buttons, const std::optional<std::string>& caption) override {
    auto yes = buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
    auto no = buttons == Buttons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
    const QString title = caption ? QString::fromStdString(*caption) : QApplication::applicationName();
    QMessageBox box(QMessageBox::Question, title, QString::fromStdString(text), yes | no);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == yes;
  }
  std::optional<QString> OpenFile(const QString& title, const QString& folder, const QString& filter) override {
    QString f = QFileDialog::getOpenFileName(nullptr, title, folder, filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
  }
  std::optional<QString> SaveFile(const QString& title, const QString& proposed, const QString& filter,
                                  int* filterIndex) override {
    // The overwrite question is the program's own, asked after the choice.
    QString selected;
    QString f = QFileDialog::getSaveFileName(nullptr, title, proposed, filter, &selected,
                                             QFileDialog::DontConfirmOverwrite);
    if (f.isEmpty()) return std::nullopt;
    if (filterIndex) *filterIndex = int(filter.split(";;").indexOf(selected)) + 1;
    return f;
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
}  // namespace

DialogService& Dialogs() {
  static QtDialogs real;
  return g_service ? *g_service : real;
}

void SetDialogs(DialogService* service) { g_service = service; }

bool ScriptedDialogs::Ask(const std::string& text, Buttons, const std::optional<std::string>& caption) {
  Questions.push_back(text);
  Captions.push_back(caption.value_or(std::string()));
  if (Answers.empty()) return false;
  bool a = Answers.front();
  Answers.pop_front();
  return a;
}

std::optional<QString> ScriptedDialogs::OpenFile(const QString&, const QString&, const QString&) {
  if (Files.empty()) return std::nullopt;
  const bool chosen = Files.front().has_value();
  const QString file = chosen ? *Files.front() : QString();
  Files.pop_front();
  if (!chosen) return std::nullopt;
  return file;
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

bool ScriptedDialogs::ChoosePrinter(QPrinter& printer) {
  ++PrinterDialogs;
  if (PrinterChoices.empty()) return false;
  auto choice = std::move(PrinterChoices.front());
  PrinterChoices.pop_front();
  if (choice) choice(printer);
  return true;
}
