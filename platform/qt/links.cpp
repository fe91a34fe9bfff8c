#include "platform/qt/links.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::function<bool(const QString&)>& Opener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}

// How long the desktop's opener has to say that it found no program: it ends at once with an
// error when none is set up. One still running then has started the program (which may keep it
// waiting), so it counts as taken.
constexpr int kVerdictMs = 1500;

// Runs `opener address` detached: a middle process starts it in a session of its own and
// reports how it went, then ends, so the opener is no child of the program. Quitting the
// program therefore neither waits for the opener nor ends it, nor the browser it started.
// The middle process and the opener run only async-signal-safe calls until the opener's exec:
// the program has other threads.
bool RunDesktopOpener(const QString& opener, const QString& address) {
  QByteArray program = QFile::encodeName(opener);
  QByteArray argument = address.toUtf8();
  char* const argv[] = {program.data(), argument.data(), nullptr};
  const pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) {
    const pid_t child = fork();
    if (child < 0) _exit(1);
    if (child == 0) {
      setsid();
      execv(argv[0], argv);
      _exit(127);
    }
    const timespec tick{0, 10'000'000};
    for (int waited = 0; waited < kVerdictMs; waited += 10) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
      nanosleep(&tick, nullptr);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

bool OpenWithDesktop(const QString& address) {
  if (Opener()) return Opener()(address);
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (!opener.isEmpty()) return RunDesktopOpener(opener, address);
  return QDesktopServices::openUrl(QUrl(address));
}

void SetDesktopOpener(std::function<bool(const QString&)> opener) { Opener() = std::move(opener); }
