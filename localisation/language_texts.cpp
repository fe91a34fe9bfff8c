#include "localisation/language_texts.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTableWidget>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "localisation/about_window.h"
#include "localisation/credits_window.h"
#include "localisation/donation_window.h"
#include "localisation/languages.h"
#include "parameters/parameters_window.h"
#include "parameters/window_layout.h"
#include "platform/qt/window_title.h"
#include "tools/batch_window.h"
#include "tools/frames_window.h"
#include "tools/model/script.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"
#include "tools/script_window.h"
#include "tools/source_modification_window.h"
#include "tools/text_window.h"

namespace {
using K = TextKind;

// Every text a window takes from the language table, one line per target, by window. Texts a
// window reads when it uses them (dialog filters, questions, the message strings) need no line.
// A window built later adds its lines here; its controls carry these object names.
constexpr TextTarget kTargets[] = {
    // Main window: menus, actions (one action per command: menu entry, shortcut and toolbar
    // share it), toolbar hints.
    {"Form1", "File1", K::Caption, 0},
    {"Form1", "Openpicture1", K::Caption, 1},
    {"Form1", "File1", K::MenuWidth, 1, 30},
    {"Form1", "icon1", K::Hint, 1},
    {"Form1", "Savedrawing1", K::Caption, 2},
    {"Form1", "Savecurrentimage1", K::Caption, 2},
    {"Form1", "icon2", K::Hint, 2},
    {"Form1", "papierpeint1", K::Caption, 3},
    {"Form1", "Impression1", K::Caption, 4},
    {"Form1", "icon11", K::Hint, 4},
    {"Form1", "Quitter1", K::Caption, 5},
    {"Form1", "Changelangage1", K::Caption, 6},
    {"Form1", "Edit1", K::Caption, 7},
    {"Form1", "Changewindowstyle1", K::Caption, 8},
    {"Form1", "ResizeSource1", K::Caption, 9},
    {"Form1", "RotRight1", K::Caption, 10},
    {"Form1", "RotLeft1", K::Caption, 11},
    {"Form1", "Annuler1", K::Caption, 12},
    {"Form1", "Edit1", K::MenuWidth, 12, 75},
    {"Form1", "icon5", K::Hint, 12},
    {"Form1", "icon5off", K::Hint, 12},
    {"Form1", "Rtablir1", K::Caption, 13},
    {"Form1", "icon6", K::Hint, 13},
    {"Form1", "icon6off", K::Hint, 13},
    {"Form1", "Copierpressepapier1", K::Caption, 14},
    {"Form1", "icon3", K::Hint, 14},
    {"Form1", "Collerpressepapier1", K::Caption, 15},
    {"Form1", "icon4", K::Hint, 15},
    {"Form1", "ModifySource1", K::Caption, 16},
    {"Form1", "icon8", K::Hint, 16},
    {"Form1", "AutoContrast1", K::Caption, 17},
    {"Form1", "CancelProcess1", K::Caption, 18},
    {"Form1", "Batch1", K::Caption, 19},
    {"Form1", "Dessin1", K::Caption, 20},
    {"Form1", "icon9", K::Hint, 20},
    {"Form1", "AjouterTexte1", K::Caption, 21},
    {"Form1", "icon10", K::Hint, 21},
    {"Form1", "About1", K::Caption, 22},
    {"Form1", "Apropos1", K::Caption, 23},
    {"Form1", "icon12", K::Hint, 23},
    {"Form1", "Onlinehelp1", K::Caption, 24},
    {"Form1", "About1", K::MenuWidth, 24, 50},
    {"Form1", "icon13", K::Hint, 24},
    {"Form1", "icon7", K::Hint, 28},
    {"Form1", "Coffee1", K::Caption, 29},
    {"Form1", "icon14", K::Hint, 29},
    {"Form1", "icon15", K::Hint, 30},
    {"Form1", "icon16", K::Hint, 31},
    {"Form1", "icon17", K::Hint, 32},
    {"Form1", "Thx1", K::Caption, 169},
    {"Form1", "Check4update1", K::Caption, 180},
    {"Form1", "Scripting1", K::Caption, 208},
    {"Form1", "Intervertir1", K::Caption, 217},
    {"Form1", "Invert1", K::Caption, 236},

    // Batch window.
    {"Form2", "", K::Caption, 36},
    {"Form2", "Label1", K::Caption, 33},
    {"Form2", "Label2", K::Caption, 34},
    {"Form2", "CheckBox1", K::Caption, 35},
    {"Form2", "Button1", K::Caption, 37},
    {"Form2", "Button4", K::Caption, 38},
    {"Form2", "Button5", K::Caption, 39},

    // About window (its web-site link and notice links are set in code).
    {"Form3", "", K::Caption, 23},
    {"Form3", "Label1", K::Hint, 41},

    // Parameters window (slider captions and effect list in code).
    {"Form4", "", K::Caption, 42},
    {"Form4", "Label1", K::Caption, 49},
    {"Form4", "Label2", K::Caption, 51},
    {"Form4", "Label4", K::Caption, 50},
    {"Form4", "Label8", K::Caption, 46},
    {"Form4", "Label10", K::Caption, 75},
    {"Form4", "Label11", K::Caption, 76},
    {"Form4", "Label13", K::Caption, 78},
    {"Form4", "Label14", K::Caption, 79},
    {"Form4", "SpeedButton1", K::Caption, 80, 7},
    {"Form4", "TextureList", K::Text, 107},
    {"Form4", "TextureList", K::Item, 108, 0},
    {"Form4", "TextureList", K::Item, 109, 1},
    {"Form4", "TextureList", K::Item, 110, 2},
    {"Form4", "Loadparameters1", K::Caption, 111},
    {"Form4", "Saveparameters1", K::Caption, 112},
    {"Form4", "Resetparameters1", K::Caption, 113},
    {"Form4", "spSkinButton1", K::Caption, 176},
    {"Form4", "Button6", K::Caption, 176},
    {"Form4", "spSkinButton2", K::Caption, 177},
    {"Form4", "Button7", K::Caption, 177},
    {"Form4", "Button4", K::Caption, 203},
    {"Form4", "Image10", K::Hint, 208},
    {"Form4", "Image11", K::Hint, 208},
    {"Form4", "Label3", K::Caption, 41},
    {"Form4", "Label3", K::Hint, 41},

    // Frames window.
    {"Form5", "Button1", K::Ok, -1},
    {"Form5", "", K::Caption, 115},
    {"Form5", "Label1", K::Caption, 116},
    {"Form5", "Label3", K::Caption, 117},
    {"Form5", "Label4", K::Caption, 118},
    {"Form5", "Label2", K::Caption, 119},
    {"Form5", "Label5", K::Caption, 120},
    {"Form5", "ListOfFrames", K::Item, 121, 0},
    {"Form5", "ListOfFrames", K::Item, 122, 1},
    {"Form5", "ListOfFrames", K::Item, 123, 2},
    {"Form5", "ListOfFrames", K::Item, 124, 3},
    {"Form5", "ListOfFrames", K::Item, 125, 4},
    {"Form5", "ListOfFrames", K::Item, 232, 5},
    {"Form5", "ListOfFrames", K::Item, 240, 6},

    // Print preview window.
    {"Form6", "Button2", K::Ok, -1},
    {"Form6", "", K::Caption, 126},
    {"Form6", "Label6", K::Caption, 127},
    {"Form6", "Label1", K::Caption, 128},
    {"Form6", "RadioButton4", K::Caption, 129},
    {"Form6", "RadioButton5", K::Caption, 130},
    {"Form6", "GroupBox1", K::Caption, 131},
    {"Form6", "RadioButton1", K::Caption, 132},
    {"Form6", "RadioButton2", K::Caption, 133},
    {"Form6", "RadioButton3", K::Caption, 134},
    {"Form6", "Button3", K::Caption, 137},
    {"Form6", "RadioGroup1", K::Caption, 190},

    // Donation window.
    {"Form8", "", K::Caption, 135},
    {"Form8", "Button1", K::Caption, 137},

    // Text window.
    {"Form9", "Button1", K::Ok, -1},
    {"Form9", "", K::Caption, 138},
    {"Form9", "Label1", K::Caption, 139},
    {"Form9", "BitBtn1", K::Caption, 140},
    {"Form9", "BitBtn2", K::Caption, 141},
    {"Form9", "ComboBox1", K::Item, 142, 0},
    {"Form9", "ComboBox1", K::Item, 143, 1},
    {"Form9", "ComboBox1", K::Item, 144, 2},
    {"Form9", "ComboBox1", K::Item, 145, 3},
    {"Form9", "ComboBox1", K::Item, 146, 4},
    {"Form9", "ComboBox1", K::Item, 147, 5},
    {"Form9", "ComboBox1", K::Item, 148, 6},
    {"Form9", "ComboBox1", K::Item, 149, 7},
    {"Form9", "ComboBox1", K::Item, 150, 8},
    {"Form9", "ComboBox1", K::Item, 151, 9},
    {"Form9", "CheckBox1", K::Caption, 152},
    {"Form9", "Button3", K::Caption, 137},
    {"Form9", "Button2", K::Caption, 137},

    // Resize window.
    {"Form10", "Button1", K::Ok, -1},
    {"Form10", "", K::Caption, 153},
    {"Form10", "Label1", K::Caption, 154},
    {"Form10", "Label2", K::Caption, 155},
    {"Form10", "CheckBox1", K::Caption, 156},
    {"Form10", "CheckBox2", K::Caption, 157},
    {"Form10", "Button2", K::Caption, 137},

    // Source modification window.
    {"Form11", "", K::Caption, 158},
    {"Form11", "Label7", K::Caption, 159},
    {"Form11", "Label8", K::Caption, 160},
    {"Form11", "Label9", K::Caption, 161},
    {"Form11", "Label10", K::Caption, 162},
    {"Form11", "Label11", K::Caption, 163},
    {"Form11", "Button3", K::Caption, 164},
    {"Form11", "Button2", K::Caption, 165},
    {"Form11", "Button1", K::Caption, 137},
    {"Form11", "Vibrance", K::Hint, 242},

    // Credits window: one line per translation.
    {"Form12", "", K::Caption, 169},
    {"Form12", "Label4", K::Credit, 170},
    {"Form12", "Label5", K::Credit, 171},
    {"Form12", "Label1", K::Credit, 172},
    {"Form12", "Label6", K::Credit, 173},
    {"Form12", "Label7", K::Credit, 174},
    {"Form12", "Label17", K::Credit, 175},
    {"Form12", "Label2", K::Credit, 178},
    {"Form12", "Label3", K::Credit, 179},
    {"Form12", "Label8", K::Credit, 191},
    {"Form12", "Label10", K::Credit, 192},
    {"Form12", "Label12", K::Credit, 193},
    {"Form12", "Label9", K::Credit, 196},
    {"Form12", "Label11", K::Credit, 198},
    {"Form12", "Label14", K::Credit, 201},
    {"Form12", "Label13", K::Credit, 202},
    {"Form12", "Label15", K::Credit, 204},
    {"Form12", "Label16", K::Credit, 205},
    {"Form12", "Label18", K::Credit, 229},
    {"Form12", "Label19", K::Credit, 233},
    {"Form12", "Label20", K::Credit, 234},
    {"Form12", "Label21", K::Credit, 235},
    {"Form12", "Label22", K::Credit, 238},
    {"Form12", "Label23", K::Credit, 239},

    // Script window.
    {"Form14", "", K::Caption, 208},
    {"Form14", "Newscript1", K::Caption, 209},
    {"Form14", "Loadscript1", K::Caption, 210},
    {"Form14", "Savescript1", K::Caption, 211},
    // Its pop-up's step commands follow from the script's command table (TextTargets).
    {"Form14", "Addcurrenteffect1", K::Caption, 212},
    {"Form14", "Deleteline1", K::Caption, 223},
    {"Form14", "Insertline1", K::Caption, 224},
    {"Form14", "StringGrid1", K::Item, 226, 0},
    {"Form14", "SpeedButton1", K::Caption, 227},
};

// Room a menu entry takes besides its text: the panel, the margins and the check column.
int MenuEntryChrome(const QMenu& menu) {
  const QStyle* s = menu.style();
  return 2 * (s->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu) +
              s->pixelMetric(QStyle::PM_MenuHMargin, nullptr, &menu)) +
         menu.fontMetrics().height() + 12;
}

QString TargetText(const TextTarget& t, const TextList& list, bool korean) {
  if (t.kind == K::Ok) return korean ? QString::fromUtf8("확인") : QString("OK");
  QString text = QString::fromStdString(list.Text(t.id));
  if (t.kind == K::Credit) return text + " " + kTranslatorCredit;
  if (t.kind == K::Caption) return QString(t.n, ' ') + text;
  return text;
}

void WriteCaption(QObject* control, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(control)) a->setText(WithoutMnemonic(text));
  else if (auto* m = qobject_cast<QMenu*>(control)) m->setTitle(WithoutMnemonic(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(control)) SetButtonCaption(b, text);
  else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(WithoutMnemonic(text));
  else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(text);
}

void WriteTarget(const TextTarget& t, QObject* control, const QString& text) {
  QWidget* window = TargetWindow(t.window);
  switch (t.kind) {
    case K::Caption:
    case K::Ok:
    case K::Credit:
      if (!*t.control) window->setWindowTitle(text);
      else WriteCaption(control, text);
      break;
    case K::Hint:
      if (auto* a = qobject_cast<QAction*>(control)) a->setToolTip(text);
      else if (auto* w = qobject_cast<QWidget*>(control)) w->setToolTip(text);
      break;
    case K::Item:
      if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (t.n < c->count()) c->setItemText(t.n, text);
      } else if (auto* l = qobject_cast<QListWidget*>(control)) {
        if (QListWidgetItem* item = l->item(t.n)) item->setText(text);
      } else if (auto* g = qobject_cast<QTableWidget*>(control)) {
        // A grid's row 0 is its fixed header row, shown as the column headers.
        g->setHorizontalHeaderItem(t.n, new QTableWidgetItem(text));
      }
      break;
    case K::Text:
      if (auto* e = qobject_cast<QLineEdit*>(control)) e->setText(text);
      else if (auto* c = qobject_cast<QComboBox*>(control)) c->setPlaceholderText(text);
      break;
    case K::MenuWidth:
      if (auto* m = qobject_cast<QMenu*>(control))
        m->setMinimumWidth(m->fontMetrics().horizontalAdvance(text + QString(t.n, ' ')) + MenuEntryChrome(*m));
      break;
  }
}

// The menus read right to left in Arabic, with the status line; the window itself never turns
// around (its panes and their pan arithmetic stay left to right).
void SetReadingDirection(bool rightToLeft) {
  if (!Form1) return;
  const Qt::LayoutDirection d = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
  for (QMenuBar* bar : {Form1->ActionMainMenuBar1, Form1->ActionMainMenuBar2})
    if (bar) bar->setLayoutDirection(d);
  // A menu bar passes no direction to the menus it pops up.
  for (QMenu* menu : Form1->findChildren<QMenu*>()) menu->setLayoutDirection(d);
  for (QLabel* label : {Form1->Label1, Form1->Label4})
    if (label) label->setLayoutDirection(d);
}

// Every other window keeps left to right in every language, and each caption stands where the
// window puts it, next to its box, square or field: a label would otherwise take a right-to-left
// text to its other end.
void KeepCaptionsInPlace() {
  std::set<QWidget*> windows;
  for (const TextTarget& t : TextTargets()) windows.insert(TargetWindow(t.window));
  windows.erase(nullptr);
  windows.erase(Form1);
  for (QWidget* window : windows)
    for (QLabel* label : window->findChildren<QLabel*>()) label->setAlignment(label->alignment() | Qt::AlignAbsolute);
}

void SetStyleNames(bool japanese) {
  if (!Form1) return;
  struct {
    QAction* action;
    const char* name;
    const char* japaneseName;
  } names[] = {{Form1->Carbon1, "Charcoal", "チャコール"},
               {Form1->Obsidian1, "Obsidian", "黒曜石"},
               {Form1->Slate1, "Slate", "スレート"}};
  for (const auto& n : names)
    if (n.action) n.action->setText(QString::fromUtf8(japanese ? n.japaneseName : n.name));
}
}  // namespace

std::span<const TextTarget> TextTargets() {
  // The script's step commands take their captions from the table that its file reader holds
  // action names to, so that a row the pop-up writes always loads again.
  static const std::vector<TextTarget> targets = [] {
    std::vector<TextTarget> all(std::begin(kTargets), std::end(kTargets));
    for (const TScriptCommand& c : ScriptCommands())
      if (c.popupItem) all.push_back({"Form14", c.popupItem, K::Caption, c.text});
    return all;
  }();
  return targets;
}

QWidget* TargetWindow(const char* window) {
  const std::string_view w = window;
  if (w == "Form1") return Form1;
  if (w == "Form2") return Form2;
  if (w == "Form3") return Form3;
  if (w == "Form4") return Form4;
  if (w == "Form5") return Form5;
  if (w == "Form6") return Form6;
  if (w == "Form8") return Form8;
  if (w == "Form9") return Form9;
  if (w == "Form10") return Form10;
  if (w == "Form11") return Form11;
  if (w == "Form12") return Form12;
  if (w == "Form14") return Form14;
  return nullptr;
}

QObject* TargetControl(const TextTarget& target) {
  QWidget* window = TargetWindow(target.window);
  if (!window) return nullptr;
  if (!*target.control) return window;
  return window->findChild<QObject*>(QString::fromLatin1(target.control));
}

QString WithoutMnemonic(const QString& text) {
  QString doubled = text;
  return doubled.replace('&', "&&");
}

int ButtonCaptionRoom(const QAbstractButton& button, const QStyleOptionButton& option) {
  const QStyle* style = button.style();
  return style->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width() -
         style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button);
}

void SetButtonCaption(QAbstractButton* button, const QString& text) {
  const QString caption = WithoutMnemonic(text);
  QStyleOptionButton opt;
  opt.initFrom(button);
  const int room = ButtonCaptionRoom(*button, opt);
  const QFontMetrics fm = button->fontMetrics();
  if (fm.horizontalAdvance(caption) <= room || !qobject_cast<QPushButton*>(button)) {
    button->setText(caption);
    return;
  }
  // The pieces between the places where the language lets a line break (blanks; between most
  // characters in Chinese and Japanese), each line taking pieces while they fit.
  QStringList pieces;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, caption);
  for (int start = 0; breaks.toNextBoundary() != -1;) {
    pieces << caption.mid(start, breaks.position() - start);
    start = int(breaks.position());
  }
  QStringList lines;
  for (const QString& piece : pieces) {
    if (!lines.isEmpty() && fm.horizontalAdvance((lines.back() + piece).trimmed()) <= room) lines.back() += piece;
    else lines << piece;
  }
  for (QString& line : lines) line = line.trimmed();
  button->setText(lines.join('\n'));
}

void ApplyLanguageTexts(const TextList& list) {
  const std::string language = Form1 ? Form1->LanguageName : std::string();
  const bool rightToLeft = WrittenRightToLeft(language);
  SetReadingDirection(rightToLeft);
  KeepCaptionsInPlace();
  SetCurrentLanguage(list, rightToLeft);

  const bool korean = language == "Hangul";
  for (const TextTarget& t : TextTargets()) {
    QObject* control = TargetControl(t);
    if (control) WriteTarget(t, control, TargetText(t, list, korean));
  }
  for (const TextTarget& t : TextTargets())
    if (t.kind == K::Caption && !*t.control) MakeRoomForTitle(TargetWindow(t.window));

  if (Form1) {
    SetStyleNames(language == "Japanese");
    Form1->ResultHint = CurrentCaption(26);
    Form1->Image2->setToolTip(Form1->ResultHintEnabled ? Form1->ResultHint : QString());
    Form1->NameResultInCurrentLanguage();
  }
  if (Form3) Form3->ShowLinks(language == "French");
  if (Form6) Form6->ShowPrinterName();
  if (Form4) Form4->ApplyLanguage();
  if (Form14) Form14->ApplyLanguage();
  // The windows' widths changed with their texts.
  WindowLayout::LanguageApplied();
  // The main window's menu bars take the height their new titles need (Chinese, Japanese and
  // Korean titles are taller than the others), and the panes the room left below them: a bar
  // too low for its titles shows them all behind its overflow button.
  if (Form1) Form1->FormResize();
}
