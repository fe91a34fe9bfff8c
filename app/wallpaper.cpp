/*
 * Finds out which desktop is running from its environment variables. It turns a picture path into
 * that desktop's own settings commands, which make the picture the stretched wallpaper, and runs
 * them. ApplyWallpaper drives the steps: it detects the desktop and gathers what the commands need
 * (Xfce's property list through the runner, KDE's D-Bus tool from the search path). It then asks
 * WallpaperCommands for the list and runs each entry through the runner, stopping at the first
 * failure not marked mayFail. WallpaperCommands only builds argument lists and runs nothing, so it
 * can be checked with no desktop present.
 */
#include "app/wallpaper.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

// Each colon-separated entry is tried in turn and the first known one decides, so "ubuntu:GNOME"
// gives Gnome from its first entry and "foo:KDE" gives Kde from its second. Only when no entry is
// known is DESKTOP_SESSION tried, as one name. Both empty gives Unknown.
DesktopKind DetectDesktop(const QString& currentDesktop, const QString& desktopSession) {
  auto byName = [](const QString& name) {
    // Names are trimmed and lower-cased before comparing, so "KDE", " kde" and "Kde" all match the
    // same kind.
    const QString n = name.trimmed().toLower();
    if (n == "gnome" || n == "gnome-classic" || n == "gnome-flashback" || n == "unity" || n == "budgie" ||
        n == "budgie-desktop" || n == "pantheon" || n == "ubuntu" || n == "pop" || n == "cosmic")
      return DesktopKind::Gnome;
    if (n == "x-cinnamon" || n == "cinnamon") return DesktopKind::Cinnamon;
    if (n == "mate") return DesktopKind::Mate;
    if (n == "kde" || n == "plasma" || n == "plasmawayland" || n == "plasmax11") return DesktopKind::Kde;
    if (n == "xfce" || n == "xfce4" || n == "xubuntu") return DesktopKind::Xfce;
    return DesktopKind::Unknown;
  };
  // SkipEmptyParts makes an empty variable or "::GNOME" behave as if the empty entries were not
  // there.
  for (const QString& part : currentDesktop.split(':', Qt::SkipEmptyParts))
    if (DesktopKind k = byName(part); k != DesktopKind::Unknown) return k;
  return byName(desktopSession);
}

namespace {
// A text as a JavaScript string literal.
QString JsString(const QString& text) {
  // Backslashes and double quotes get a backslash before them, so a"b becomes "a\"b" in quotes.
  // Without that, a quote in the path would end the literal inside the evaluateScript source
  // early.
  QString out = "\"";
  for (QChar c : text) {
    if (c == '\\' || c == '"') out += '\\';
    // A newline is written as backslash and n, and continue skips appending the raw character,
    // because a bare line break inside a JavaScript string literal is a syntax error.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::vector<WallpaperCommand> WallpaperCommands(DesktopKind desktop, const QString& path,
                                                const QStringList& xfceProperties, const QString& kdeTool) {
  const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
  // All gsettings commands share this argument shape, and mayFail defaults to false so only an
  // explicit true lets a command fail.
  auto gsettings = [](QString schema, QString key, QString value, bool mayFail = false) {
    return WallpaperCommand{"gsettings", {"set", schema, key, value}, mayFail};
  };
  switch (desktop) {
    // picture-uri-dark is the one command built with mayFail set, so ApplyWallpaper ignores its
    // exit code and a desktop without that key still succeeds.
    case DesktopKind::Gnome:
      return {gsettings("org.gnome.desktop.background", "picture-options", "stretched"),
              gsettings("org.gnome.desktop.background", "picture-uri", uri),
              gsettings("org.gnome.desktop.background", "picture-uri-dark", uri, true)};
    case DesktopKind::Cinnamon:
      return {gsettings("org.cinnamon.desktop.background", "picture-options", "stretched"),
              gsettings("org.cinnamon.desktop.background", "picture-uri", uri)};
    case DesktopKind::Mate:
      return {gsettings("org.mate.background", "picture-options", "stretched"),
              gsettings("org.mate.background", "picture-filename", path)};
    case DesktopKind::Kde: {
      // An empty list tells the caller that nothing can be done. ApplyWallpaper has already
      // refused a missing tool, so this guards direct callers.
      if (kdeTool.isEmpty()) return {};
      // Fill mode 0 stretches the picture over the screen.
      const QString script =
          "for (const d of desktops()) { d.wallpaperPlugin = \"org.kde.image\"; "
          "d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"]; "
          "d.writeConfig(\"Image\", " + JsString(uri) + "); d.writeConfig(\"FillMode\", 0); }";
      // One command evaluates the script in the running shell, and the script loops over every
      // desktop it reports. The whole script travels as a single argument, so no shell splits or
      // expands it.
      return {{kdeTool, {"org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script}, false}};
    }
    case DesktopKind::Xfce: {
      std::vector<WallpaperCommand> commands;
      // Image style 3 is "stretched".
      for (const QString& p : xfceProperties) {
        // Only properties ending in /last-image or /image-style get a command, one each, so every
        // monitor and workspace in the listing is set. A listing with neither gives an empty list.
        if (p.endsWith("/last-image"))
          commands.push_back({"xfconf-query", {"-c", "xfce4-desktop", "-p", p, "-s", path}, false});
        else if (p.endsWith("/image-style"))
          commands.push_back({"xfconf-query", {"-c", "xfce4-desktop", "-p", p, "-s", "3"}, false});
      }
      return commands;
    }
    // An Unknown desktop falls through to the empty list below.
    case DesktopKind::Unknown: break;
  }
  return {};
}

ProgramRunner WallpaperRunner = RunProgram;

// The program is looked up on the search path first. If it is not found, nothing runs and the
// default result comes back: exit code -1 and empty output.
ProgramResult RunProgram(const QString& program, const QStringList& arguments) {
  ProgramResult result;
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return result;
  QProcess process;
  process.start(found, arguments);
  // A program still running after 10 seconds is killed and given one more second to end, then
  // reported as -1, the same as one that could not start.
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(1000);
    return result;
  }
  // A crash reports -1 rather than whatever exit code the process left, so only a normal exit with
  // 0 ever counts as success.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  // Standard output is read only after the process has ended; standard error is not kept.
  result.output = QString::fromUtf8(process.readAllStandardOutput());
  return result;
}

QString ApplyWallpaper(const QString& path, const ProgramRunner& run) {
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const DesktopKind desktop = DetectDesktop(env.value("XDG_CURRENT_DESKTOP"), env.value("DESKTOP_SESSION"));
  // An unknown desktop is refused before any program is run.
  if (desktop == DesktopKind::Unknown) return "no supported desktop was found";

  QStringList xfceProperties;
  if (desktop == DesktopKind::Xfce) {
    // Xfce's property names depend on its monitors and workspaces, so they are listed first
    // through the same runner. Each output line is one name, trimmed of surrounding blanks.
    ProgramResult listed = run("xfconf-query", {"-c", "xfce4-desktop", "-l"});
    if (listed.exitCode != 0) return "xfconf-query could not list the desktop's settings";
    xfceProperties = listed.output.split('\n', Qt::SkipEmptyParts);
    for (QString& p : xfceProperties) p = p.trimmed();
  }
  QString kdeTool;
  if (desktop == DesktopKind::Kde) {
    // The names are tried in this order and the first found on the search path wins. Unlike the
    // Xfce listing, this lookup does not go through the runner.
    for (const char* tool : {"qdbus6", "qdbus", "qdbus-qt6", "qdbus-qt5"})
      if (!QStandardPaths::findExecutable(tool).isEmpty()) {
        kdeTool = tool;
        break;
      }
    if (kdeTool.isEmpty()) return "the desktop's D-Bus tool (qdbus) was not found";
  }
  const std::vector<WallpaperCommand> commands = WallpaperCommands(desktop, path, xfceProperties, kdeTool);
  // Reached for an Xfce listing that has no last-image or image-style property.
  if (commands.empty()) return "the desktop has no wallpaper setting to change";
  // Commands run in list order. The first one that fails and is not mayFail stops the rest, and
  // its message names the program and first argument, e.g. "gsettings set failed".
  for (const WallpaperCommand& c : commands) {
    if (run(c.program, c.arguments).exitCode != 0 && !c.mayFail)
      return c.program + " " + c.arguments.value(0) + " failed";
  }
  return {};
}
