#pragma once
// The interface's fonts follow the language it shows, not the desktop's. A desktop that names
// its font by a kind ("Sans Serif") or by a family it does not have ("Tahoma") leaves the choice
// to fontconfig, which chooses by the desktop's language: an Arabic desktop's sans serif is
// wider in Latin letters than a German desktop's, and a German caption sized for the one is cut
// short in the other. So the interface takes, for the language it shows, the families a
// desktop in that language draws; a family the desktop has stays itself.
#include <QString>

// The family fontconfig draws for `family` in text of `language` (a fontconfig language tag:
// "de", "ar", "zh-cn"): `family` itself where it is installed. Empty when fontconfig finds none.
QString FamilyForLanguage(const QString& family, const QString& language);

// The application's font, and every widget's font that names its own family, in the families
// of `language`, from the families the desktop and the windows asked for.
void UseFontsOfLanguage(const QString& language);
// The application's font as the desktop gave it, and the widgets' families as they asked.
void UseDesktopFonts();
