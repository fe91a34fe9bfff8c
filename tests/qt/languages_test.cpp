// Choosing and applying a language: detection from the desktop, the target table walked over
// every window, the steps in code (reading direction, derived list items, padded menus, message
// strings), an unknown stored word, and a choice made while a render runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "qt/window_fixture.h"
#include "app/styles.h"
#include "common/test_pictures.h"
#include "engine/text_list.h"
#include "localisation/about_window.h"
#include "localisation/credits_window.h"
#include "localisation/donation_window.h"
#include "localisation/language_texts.h"
#include "localisation/languages.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "tools/frames_window.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"
#include "tools/script_window.h"
#include "tools/source_modification_window.h"
#include "tools/text_window.h"

namespace {
// Text N reads "T<N>".
TextList Synthetic(std::map<int, std::string> changed = {}) {
  std::vector<std::string> lines;
  for (int id = 0; id < EnglishText().Count(); ++id)
    lines.push_back(changed.count(id) ? changed[id] : "T" + std::to_string(id));
  return TextList(lines);
}

QString Tip(const char* window, const char* control) {
  for (const TextTarget& t : TextTargets())
    if (std::string_view(t.window) == window && std::string_view(t.control) == control)
      if (QObject* o = TargetControl(t)) {
        if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
        return qobject_cast<QWidget*>(o)->toolTip();
      }
  return "<none>";
}

template <class T>
T* Find(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}

// Every text the target table reaches, as the windows show it now.
std::vector<QString> Snapshot() {
  std::vector<QString> texts;
  for (const TextTarget& t : TextTargets()) {
    QObject* o = TargetControl(t);
    if (!o) continue;
    texts.push_back(o->property("text").toString() + "|" + o->property("title").toString() + "|" +
                    o->property("toolTip").toString() + "|" + o->property("windowTitle").toString());
  }
  for (const QString& item : Form4->ListBox1->Items) texts.push_back(item);
  for (const auto& row : Form4->ParamCaptions)
    for (const QString& caption : row) texts.push_back(caption);
  return texts;
}

struct Languages : WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Form1->FirstIdle = false;
  }
  void TearDown() override {
    Form1->EffectMethodHook = nullptr;
    Form1->Timer1.SetInterval(0);
    Form4->hide();
    Form1->hide();
    ResetLanguage();
    WindowTest::TearDown();
  }
};

using Variables = std::map<std::string, std::string>;
struct Environment {
  Variables saved;
  explicit Environment(Variables values) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      saved[v] = old ? old : "";
      const std::string now = values.count(v) ? values[v] : "";
      setenv(v, now.c_str(), 1);
    }
  }
  ~Environment() {
    for (const auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
  }
};
}  // namespace

TEST(LanguageDetection, LocalesGiveTheirLanguage) {
  struct Row {
    const char* locale;
    const char* language;
  } rows[] = {{"de_CH.UTF-8", "German"}, {"pt_PT", "Portuguese"},   {"pt_BR.UTF-8", "Portuguese"},
              {"zh_TW", "Chinese"},      {"sr_RS@latin", "Serbian"}, {"sl_SI", "English"},
              {"ar_EG", "Arab"},         {"ko_KR.UTF-8", "Hangul"},  {"en_US", "English"},
              {"C", "English"},          {"POSIX", "English"},      {"", "English"},
              {"xx_YY", "English"}};
  for (const Row& r : rows) EXPECT_EQ(LanguageForLocale(r.locale), r.language) << r.locale;
}

TEST_F(Languages, DetectionTakesTheFirstLocaleVariableThatIsSet) {
  {
    Environment env(Variables{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "de_DE.UTF-8"}});
    DetectLanguage();
    EXPECT_EQ(Form1->LanguageName, "Japanese");
  }
  {
    Environment env(Variables{{"LC_ALL", "fi_FI"}, {"LC_MESSAGES", "ja_JP.UTF-8"}});
    DetectLanguage();
    EXPECT_EQ(Form1->LanguageName, "Finnish");
  }
  Environment env(Variables{});
  DetectLanguage();
  EXPECT_EQ(Form1->LanguageName, "English");
}

TEST_F(Languages, TheTableReachesEveryWindowAndTheStepsInCode) {
  Form1->LanguageName = "Hangul";
  ApplyLanguageTexts(Synthetic({{1, "Open & go"}}));

  // Main window: menus, actions, toolbar hints, the result pane's hint.
  EXPECT_EQ(Find<QMenu>(Form1, "File1")->title(), "T0");
  EXPECT_EQ(Form1->Openpicture1->text(), "Open && go");
  EXPECT_EQ(Form1->Savecurrentimage1->text(), "T2");
  EXPECT_EQ(Find<QMenu>(Form1, "Changelangage1")->title(), "T6");
  EXPECT_EQ(Find<QMenu>(Form1, "About1")->title(), "T22");
  EXPECT_EQ(Form1->CancelProcess1->text(), "T18");
  EXPECT_EQ(Form1->Check4update1->text(), "T180");
  EXPECT_EQ(Tip("Form1", "icon1"), "Open & go");
  EXPECT_EQ(Tip("Form1", "icon5off"), "T12");
  EXPECT_EQ(Tip("Form1", "icon17"), "T32");
  EXPECT_EQ(Form1->ResultHint, "T26");
  // The padded entries widen their menus.
  QMenu* edit = Find<QMenu>(Form1, "Edit1");
  EXPECT_GE(edit->minimumWidth(), edit->fontMetrics().horizontalAdvance("T12" + QString(75, ' ')));

  // About, credits, donation.
  EXPECT_EQ(Form3->windowTitle(), "T23");
  EXPECT_EQ(Form3->Label1->toolTip(), "T41");
  EXPECT_EQ(Form12->windowTitle(), "T169");
  EXPECT_EQ(Form12->Labels[4]->text(), "T170 the Atelvion team");
  EXPECT_EQ(Form12->Labels[22]->text(), "T238 the Atelvion team");
  EXPECT_EQ(Form8->windowTitle(), "T135");
  EXPECT_EQ(Form8->Button1->text(), "T137");

  // Tool windows: captions, labels, check and radio boxes, list items, hints; "OK" in Korean.
  EXPECT_EQ(Form5->windowTitle(), "T115");
  EXPECT_EQ(Form5->ListOfFrames->itemText(6), "T240");
  EXPECT_EQ(Form5->Button1->text(), QString::fromUtf8("확인"));
  EXPECT_EQ(Form9->ComboBox1->itemText(0), "T142");
  EXPECT_EQ(Form9->Button1->text(), QString::fromUtf8("확인"));
  EXPECT_EQ(Find<QGroupBox>(Form6, "GroupBox1")->title(), "T131");
  EXPECT_EQ(Find<QAbstractButton>(Form10, "CheckBox2")->text(), "T157");
  EXPECT_EQ(Tip("Form11", "Vibrance"), "T242");

  // Parameters window: caption, labels, the draw button's blanks, texture list and caption,
  // menu, the derived effect-list items, the slider captions and the chosen effect's name.
  EXPECT_EQ(Form4->windowTitle(), "T42");
  EXPECT_EQ(Form4->Label10->text(), "T75");
  EXPECT_EQ(Form4->SpeedButton1->text(), "       T80");
  EXPECT_EQ(Form4->TextureList->itemText(1), "T109");
  EXPECT_EQ(Form4->TextureList->placeholderText(), "T107");
  EXPECT_EQ(Form4->Label12->text(), "T77 1  ");
  EXPECT_EQ(Find<QAction>(Form4, "Loadparameters1")->text(), "T111");
  EXPECT_EQ(Form4->Button6->text(), "T176");
  EXPECT_EQ(Form4->ListBox1->Items[9], "T82");   // 87 less its last character, then "2"
  EXPECT_EQ(Form4->ListBox1->Items[27], "T206 2");
  EXPECT_EQ(Form4->ListBox1->Items[35], "T106" + QString(53, ' '));
  EXPECT_EQ(Form4->Edit1->text(), Form4->ListBox1->Items[std::size_t(Form4->ListBox1->ItemIndex)]);
  const int firstCaption = ParamCaptionIds[std::size_t(Form4->EffectIndex)][0];
  ASSERT_GE(firstCaption, 0);
  EXPECT_EQ(Form4->CaptionLabels[0]->text(), "T" + QString::number(firstCaption));

  // The message strings.
  const LanguageTexts& m = CurrentLanguage();
  EXPECT_EQ(m.OnlineHelpQuestion, "T25");
  EXPECT_EQ(m.OverwriteQuestion, "T166");
  EXPECT_EQ(m.StopProcessQuestion, "T168");
  EXPECT_EQ(m.DownloadVersionMessage, "T182");
  EXPECT_EQ(m.RealisticFrameText, "T123");
  EXPECT_EQ(m.TextureText, "T77");

  // Items 5 and 6 take text 82 less its last character: nothing of an empty one.
  ApplyLanguageTexts(Synthetic({{82, ""}}));
  EXPECT_EQ(Form4->ListBox1->Items[5], "4");
  EXPECT_EQ(Form4->ListBox1->Items[6], "5");
}

TEST_F(Languages, ArabicTurnsOnlyTheMenusAndTheStatusLine) {
  ShowMainWindow();
  SetLanguage("Arab");
  EXPECT_EQ(Form1->LanguageName, "Arab");
  EXPECT_EQ(Form1->ActionMainMenuBar1->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Form1->ActionMainMenuBar2->layoutDirection(), Qt::RightToLeft);
  for (QMenu* menu : Form1->findChildren<QMenu*>()) EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Form1->Label1->layoutDirection(), Qt::RightToLeft);
  // The window, its panes and the application stay left to right, Qt's Arabic translation
  // notwithstanding.
  EXPECT_EQ(Form1->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Form1->ScrollBox1->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Form4->layoutDirection(), Qt::LeftToRight);

  SetLanguage("English");
  EXPECT_EQ(Form1->ActionMainMenuBar1->layoutDirection(), Qt::LeftToRight);
  for (QMenu* menu : Form1->findChildren<QMenu*>()) EXPECT_EQ(menu->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Form1->Label1->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(Form1->Openpicture1->text().toStdString(), EnglishText().Text(1));
}

// Chinese, Japanese and Korean titles are taller than English ones (their letters come from
// another font): after a live change every menu bar still shows all its titles, none of them
// moved into the overflow at the bar's end.
TEST_F(Languages, EveryMenuBarShowsItsTitlesAfterALiveChange) {
  ShowMainWindow();
  Form14->show();
  auto inSight = [](QMenuBar* bar, const std::string& which) {
    SCOPED_TRACE(which);
    for (QAction* title : bar->actions())
      EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(title)))
          << title->text().toStdString() << " needs " << bar->actionGeometry(title).bottom() + 1
          << " pixels of height, the bar has " << bar->height();
    auto* overflow = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    EXPECT_TRUE(!overflow || overflow->isHidden());
  };
  for (const char* language : {"English", "Japanese", "Chinese", "Hangul", "German"}) {
    SetLanguage(language);
    inSight(Form1->ActionMainMenuBar1, std::string(language) + ", main window");
    inSight(Form14->MainMenu1, std::string(language) + ", script window");
    // The bar a render shows in its place.
    h.ProgressBegin();
    inSight(Form1->ActionMainMenuBar2, std::string(language) + ", during a render");
    h.ProgressEnd();
  }
  Form14->hide();
}

// Every caption of every window the table names (labels, buttons, check and radio boxes, group
// titles, list items): where it stands, how wide its text is drawn and in which family, one line
// each.
static std::map<std::string, std::string> CaptionWidths() {
  std::map<std::string, std::string> lines;
  std::set<std::string> windows;
  for (const TextTarget& t : TextTargets()) windows.insert(t.window);
  for (const std::string& name : windows) {
    QWidget* window = TargetWindow(name.c_str());
    if (!window) continue;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->window() != window) continue;
      QStringList texts;
      if (auto* bar = qobject_cast<QMenuBar*>(w))
        for (QAction* title : bar->actions())
          texts << title->text() + QString(" (%1 high)").arg(bar->actionGeometry(title).height());
      else if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
      else if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
      else if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
      if (texts.join("").trimmed().isEmpty()) continue;
      const QRect r = w->geometry();
      const QFontMetrics fm = w->fontMetrics();
      std::string line = QString("%1x%2 %3").arg(r.width()).arg(r.height()).arg(QFontInfo(w->font()).family()).toStdString();
      for (const QString& text : texts)
        line += " | " + text.toStdString() + " = " + std::to_string(fm.horizontalAdvance(text));
      std::string key = name + " " + w->metaObject()->className() + " " + w->objectName().toStdString() + " at " +
                        std::to_string(r.x()) + "," + std::to_string(r.y());
      while (lines.count(key)) key += "'";
      lines[key] = line;
    }
  }
  return lines;
}

// The child process's half of the test below: applies the languages it is given, one after
// the other, and writes the captions' widths.
constexpr char kCaptionProbe[] = "ATELVION_CAPTION_PROBE";

// A caption is as wide after a live change from Arabic as on a fresh start in the new language,
// each on a desktop in its own language (where the desktop names its font by a kind, the family
// drawn is chosen by the desktop's language): German's "Kanten weichzeichnen" (Soften edges)
// whole after Arabic, and so every caption of every window, and the menu bars' titles, in
// several languages. Each start is a child process of this test program on its own desktop.
TEST_F(Languages, CaptionsAfterArabicAreAsWideAsOnAFreshStart) {
  if (const QString probe = qEnvironmentVariable(kCaptionProbe); !probe.isEmpty()) {
    // Started as the program starts: the language, then the window style; then changed live.
    const QStringList parts = probe.split(';');
    for (const QString& word : parts.mid(1)) {
      SetLanguage(word.toStdString());
      if (word == parts[1]) Form1->Obsidian1Click();
    }
    QFile out(parts[0]);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const auto& [key, line] : CaptionWidths()) out.write((key + "\t" + line + "\n").c_str());
    return;
  }
  QTemporaryDir dir;
  // The widths after `languages` on fresh windows, in a program started on a desktop in `desktop`.
  auto widths = [&](const char* desktop, QStringList languages) {
    const QString file = dir.filePath(QString("%1-%2.txt").arg(desktop, languages.join('-')));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "FC_LANG"}) env.remove(v);
    env.insert("LANG", QString(desktop) + ".UTF-8");
    env.insert(kCaptionProbe, (QStringList{file} + languages).join(';'));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Languages.CaptionsAfterArabicAreAsWideAsOnAFreshStart"});
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    std::map<std::string, std::string> lines;
    std::ifstream in(file.toStdString());
    for (std::string line; std::getline(in, line);) {
      const auto tab = line.find('\t');
      lines[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return lines;
  };
  struct Row {
    const char *word, *desktop;
  } rows[] = {{"German", "de_DE"}, {"Russian", "ru_RU"}, {"Japanese", "ja_JP"}, {"English", "en_US"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const auto fresh = widths(r.desktop, {r.word});
    const auto afterArabic = widths("ar_EG", {"Arab", r.word});
    ASSERT_FALSE(fresh.empty());
    int differing = 0;
    for (const auto& [key, line] : fresh) {
      const auto after = afterArabic.find(key);
      const std::string seen = after == afterArabic.end() ? "(not there)" : after->second;
      if (seen != line && ++differing <= 5)
        ADD_FAILURE() << key << "\n  fresh start:  " << line << "\n  after Arabic: " << seen;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(fresh.size(), afterArabic.size());
  }
}

// The language menu's mark stands beside the checked name, on the right in Arabic as on the
// left in the other languages.
TEST_F(Languages, TheMarkStandsBesideTheCheckedLanguage) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  const QPoint wide = QGuiApplication::screens()[1]->availableGeometry().topLeft() + QPoint(100, 100);
  // The widest blank between two inked columns of the checked entry: between mark and name.
  auto gap = [&](const char* action) {
    Find<QAction>(Form1, action)->trigger();
    QMenu* menu = Find<QMenu>(Form1, "Changelangage1");
    menu->popup(wide);
    QAction* checked = nullptr;
    for (QAction* a : menu->actions())
      if (a->isChecked()) checked = a;
    const QImage shot = menu->grab().toImage();
    // The entry without the menu's frame.
    const QRect row = menu->actionGeometry(checked) & menu->rect().adjusted(3, 0, -3, 0);
    menu->hide();
    const QRgb background = shot.pixel(row.center().x(), row.top() + 1);
    int widest = 0, last = -1;
    for (int x = row.left(); x <= row.right(); ++x) {
      bool ink = false;
      for (int y = row.top(); y <= row.bottom(); ++y) ink = ink || shot.pixel(x, y) != background;
      if (!ink) continue;
      if (last >= 0) widest = std::max(widest, x - last - 1);
      last = x;
    }
    return widest;
  };
  const QString before = QApplication::style()->name();
  for (const QString& style : WindowStyleNames()) {
    SCOPED_TRACE(style.toStdString());
    SetApplicationStyle(style);
    const int english = gap("Anglais1");
    EXPECT_NEAR(gap("Arabe1"), english, 2);
  }
  QApplication::setStyle(before);
}

TEST_F(Languages, ALanguageChosenTwiceGivesTheSameTextsAndTicksOneEntry) {
  QAction* german = Find<QAction>(Form1, "Allemand1");
  ASSERT_TRUE(german);
  EXPECT_TRUE(german->isEnabled());
  german->trigger();
  const std::vector<QString> once = Snapshot();
  EXPECT_EQ(Form1->LanguageName, "German");
  EXPECT_EQ(Form1->Openpicture1->text().toStdString(), TextList::Builtin("lang/German.txt").Text(1));
  german->trigger();
  EXPECT_EQ(Snapshot(), once);
  int ticked = 0;
  for (QAction* a : Form1->LanguageActions) ticked += a->isChecked();
  EXPECT_EQ(ticked, 1);
  // Qt's own buttons speak German too.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  Find<QAction>(Form1, "Anglais1")->trigger();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(Languages, AKoreanSettingTicksTheKoreanEntry) {
  Form1->LanguageName = "Hangul";
  ApplySavedLanguage();
  EXPECT_TRUE(Find<QAction>(Form1, "Coreen1")->isChecked());
  EXPECT_EQ(Form1->Openpicture1->text().toStdString(), TextList::Builtin("lang/Hangul.txt").Text(1));
}

// The status bar's effect name follows a language change at once, whatever put it there: the
// drawing just made, a step recorded in the language before.
TEST_F(Languages, TheResultsEffectNameFollowsTheLanguageAtOnce) {
  ShowMainWindow();
  Form1->EffectMethodHook = [](int) { return MethodEnd::Finalize; };
  auto draw = [this](int effect) {
    h.SetEffectIndex(effect);
    h.AbortRender = false;
    Form1->Timer1Timer();
  };
  auto name = [](const char* table, int effect) {
    const TextList list = TextList::Builtin(std::string("lang/") + table + ".txt");
    return QString::fromStdString(EffectName(effect, [&list](int id) { return list.Text(id); }) + "   ");
  };
  SetLanguage("English");
  draw(10);
  draw(11);
  SetLanguage("German");
  EXPECT_EQ(Form1->Label4->text(), name("German", 11));
  Form1->Annuler1Click();  // back to the step recorded in English
  EXPECT_EQ(Form1->Label4->text(), name("German", 10));
  SetLanguage("Japanese");
  EXPECT_EQ(Form1->Label4->text(), name("Japanese", 10));
  Form1->Rtablir1Click();
  EXPECT_EQ(Form1->Label4->text(), name("Japanese", 11));
}

TEST_F(Languages, AChoiceDuringARenderWaitsForItsEnd) {
  ShowMainWindow();
  QAction* french = Find<QAction>(Form1, "Francais1");
  bool stopped = true;
  std::string during;
  Form1->EffectMethodHook = [&](int) {
    french->trigger();
    during = Form1->LanguageName;
    stopped = h.AbortRender;
    return MethodEnd::Finalize;
  };
  Form1->LanguageName = "English";
  h.AbortRender = false;
  Form1->Timer1Timer();
  EXPECT_EQ(during, "English");
  EXPECT_FALSE(stopped);
  EXPECT_EQ(Form1->LanguageName, "French");
  EXPECT_EQ(Form1->Openpicture1->text().toStdString(), TextList::Builtin("lang/French.txt").Text(1));
}

// The program's own failure messages speak the chosen language; the system's reason comes as
// the system gave it, whatever the language.
TEST_F(Languages, FailureMessagesSpeakTheChosenLanguageAndKeepTheSystemsReason) {
  QTemporaryDir dir;
  const std::string damaged = dir.filePath("damaged.png").toStdString();
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n and then no picture";
  const std::string savedIn = Form1->SaveFolder;
  // Where the system's reason stands in a message built from a table.
  const std::string kReason = "\x1f";
  auto fill = [](std::string text, std::initializer_list<std::string> values) {
    char mark[] = "%1";
    for (const std::string& v : values) {
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + v.size()))
        text.replace(at, 2, v);
      ++mark[1];
    }
    return text;
  };
  const struct Case {
    const char* what;
    std::function<std::string(const TextList&)> message;
    std::function<void()> act;
  } cases[] = {
      {"a damaged picture opened", [&](const TextList& t) { return t.Text(kTextPictureNotOpened) + "\n" + kReason; },
       [&] { EXPECT_FALSE(Form1->LoadImageFile(damaged)); }},
      // A folder that not even the superuser can write into.
      {"a save into a folder that cannot be written",
       [&](const TextList& t) { return t.Text(kTextDrawingNotSaved) + "\n" + kReason; },
       [&] {
         dialogs.Files.push_back("/proc/atelvion-drawing.jpg");
         Form1->Savepicture1Click();
       }},
      // The brush store's refusal inside the window's sentence.
      {"a damaged brush loaded",
       [&](const TextList& t) {
         return fill(t.Text(kTextBrushInUseStays), {fill(t.Text(kTextBrushFileNotRead), {damaged, kReason})});
       },
       [&] {
         dialogs.Files.push_back(QString::fromStdString(damaged));
         Form4->spSkinButton1Click();
       }},
  };
  std::map<std::string, std::string> reasons;
  for (const char* language : {"German", "English"}) {
    SetLanguage(language);
    const TextList table = TextList::Builtin(std::string("lang/") + language + ".txt");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + ", " + c.what);
      dialogs.Messages.clear();
      c.act();
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      const std::string& said = dialogs.Messages.front();
      const std::string message = c.message(table);
      const std::string before = message.substr(0, message.find(kReason));
      const std::string after = message.substr(before.size() + kReason.size());
      if (said.size() <= before.size() + after.size() || !said.starts_with(before) || !said.ends_with(after)) {
        ADD_FAILURE() << said;
        continue;
      }
      const std::string reason = said.substr(before.size(), said.size() - before.size() - after.size());
      EXPECT_EQ(reason, reasons.emplace(c.what, reason).first->second);
    }
  }
  Form1->SaveFolder = savedIn;
}

struct LanguageAtStart : Languages {
  QTemporaryDir dir;
  std::filesystem::path ini;
  void SetUp() override {
    Languages::SetUp();
    Form1->FirstIdle = true;
    ini = std::filesystem::path(dir.path().toStdString()) / "Atelvion.ini";
    Form1->SettingsFile = ini;
  }
};

TEST_F(LanguageAtStart, NoSettingsFileStartsInTheDesktopsLanguage) {
  Environment env(Variables{{"LANG", "ja_JP.UTF-8"}});
  Form1->AppIdle();
  EXPECT_EQ(Form1->LanguageName, "Japanese");
  EXPECT_TRUE(Find<QAction>(Form1, "Japonais1")->isChecked());
  EXPECT_EQ(Form4->windowTitle().toStdString(), TextList::Builtin("lang/Japanese.txt").Text(42));
  Form1->close();
  EXPECT_EQ(ReadSettings(ini).settings.LanguageName, "Japanese");
}

TEST_F(LanguageAtStart, AStoredWordOfNoLanguageKeepsEnglishAndIsWrittenBack) {
  TSettings stored;
  stored.LanguageName = "english";
  ASSERT_TRUE(WriteSettings(ini, stored));
  Environment env(Variables{{"LANG", "de_DE.UTF-8"}});
  Form1->AppIdle();
  EXPECT_EQ(Form1->LanguageName, "english");
  EXPECT_EQ(Form1->Openpicture1->text().toStdString(), EnglishText().Text(1));
  EXPECT_EQ(CurrentLanguage().StopProcessQuestion, EnglishText().Text(168));
  for (QAction* a : Form1->LanguageActions) EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
  Form1->close();
  EXPECT_EQ(ReadSettings(ini).settings.LanguageName, "english");
}
