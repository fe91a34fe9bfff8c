#include "platform/qt/links.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

// The desktop's opener says within a moment whether it found a program: it ends at once with an
// error when none is set up. One still running has started the program (which may keep it
// waiting), so it is left to end by itself.
bool RunDesktopOpener(const QString& opener, const QString& address) {
  auto* process = new QProcess(QCoreApplication::instance());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(opener, {address});
  if (!process->waitForStarted(3000)) {
    process->deleteLater();
    return false;
  }
  if (!process->waitForFinished(1500)) return true;
  return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}
}  // namespace

bool OpenWithDesktop(const QString& address) {
  if (Opener()) return Opener()(address);
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (!opener.isEmpty()) return RunDesktopOpener(opener, address);
  return QDesktopServices::openUrl(QUrl(address));
}

void SetDesktopOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }
