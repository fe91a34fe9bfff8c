#pragma once
// Setting a picture file as the desktop wallpaper of the desktop that is running, stretched
// over the screen. Every command is run as a program with its arguments, never through a shell.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum class DesktopKind { Unknown, Gnome, Cinnamon, Mate, Kde, Xfce };

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, the first known name wins)
// or, when that names none, by DESKTOP_SESSION.
DesktopKind DetectDesktop(const QString& currentDesktop, const QString& desktopSession);

struct WallpaperCommand {
  QString program;
  QStringList arguments;
  bool mayFail = false;  // a key only newer versions of the desktop have
};

// The commands that make `path` the stretched wallpaper. Xfce keeps one image per monitor and
// workspace: `xfceProperties` are the property names that "xfconf-query -c xfce4-desktop -l"
// lists. KDE needs the name of its D-Bus tool (`kdeTool`). Empty when nothing can be done.
std::vector<WallpaperCommand> WallpaperCommands(DesktopKind desktop, const QString& path,
                                                const QStringList& xfceProperties, const QString& kdeTool);

// Runs a program with its arguments; returns its exit code (-1 when it could not run) and its
// standard output.
struct ProgramResult {
  int exitCode = -1;
  QString output;
};
using ProgramRunner = std::function<ProgramResult(const QString& program, const QStringList& arguments)>;
ProgramResult RunProgram(const QString& program, const QStringList& arguments);

// Applies `path` on the running desktop. Returns an empty text on success, else why not (no
// supported desktop found, or the command that failed).
QString ApplyWallpaper(const QString& path, const ProgramRunner& run);

// The runner the wallpaper command uses (RunProgram; tests put a recording one here).
extern ProgramRunner WallpaperRunner;
