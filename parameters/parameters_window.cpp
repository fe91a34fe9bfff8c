// The parameters window: controls, the effect list, the sliders and the keys.
#include "parameters/parameters_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/styles.h"
#include "app/render/thumbnails.h"
#include "app/web_site.h"
#include "localisation/information_window.h"
#include "localisation/language_texts.h"
#include "parameters/effect_thumbnail_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/table/paramfile.h"
#include "parameters/window_layout.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/picture_view.h"
#include "platform/qt/window_place.h"
#include "tools/batch_window.h"
#include "tools/frames_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

TForm4* Form4 = nullptr;

namespace {
QString T(int id) { return CurrentCaption(id); }

bool LeftButtonDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// Rows of the five sliders and the width of the window without and with the brush buttons.
constexpr int kRowTop = 44, kRowStep = 38, kClientWidth = 525, kBrushWidth = 115, kClientHeight = 562;
constexpr int kValueLeft = 440;
// Where the effect list opens, below the effect's box.
constexpr int kListTop = 24 + 30;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Effect list

TEffectList::TEffectList(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont TEffectList::ItemFont(bool header) const {
  QFont f = font();
  f.setPixelSize(11);
  f.setBold(header);
  return f;
}

void TEffectList::FitRows() {
  // The ink of every item, glyphs of fallback fonts (Arabic marks, Japanese) included, above
  // and below the baseline; the rows hold the tallest of both and never shrink below 13.
  // The widest text, blanks some tables pad their texts with left out, is measured with them.
  int above = 0, below = 0;
  textWidth_ = 0;
  for (int i = 0; i < kEffectListItems; ++i) {
    const QFontMetrics metrics(ItemFont(IsHeaderItem(i)));
    QString line = ItemLine(i);
    const QRect ink = metrics.tightBoundingRect(line);
    above = std::max(above, -ink.top());
    below = std::max(below, ink.bottom() + 1);
    while (line.endsWith(' ')) line.chop(1);
    textWidth_ = std::max(textWidth_, metrics.horizontalAdvance(line));
  }
  rowHeight_ = std::max(kItemHeight, above + below);
  baseline_ = above + (rowHeight_ - above - below) / 2;
  resize(width(), kEffectListItems * rowHeight_);
  update();
}

QString TEffectList::ItemLine(int item) const {
  const QString& text = Items[std::size_t(item)];
  return IsHeaderItem(item) ? text : "     >  " + text;
}

void TEffectList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool dark = DarkStyle && DarkStyle();
  const bool noMerge = MergeUnavailable && MergeUnavailable();
  const QFont regular = ItemFont(false), bold = ItemFont(true);
  for (int i = 0; i < kEffectListItems; ++i) {
    QRect r(0, i * rowHeight_, width(), rowHeight_);
    const bool selected = i == HotItem;
    QColor back = dark ? (selected ? QColor(0x5F, 0x5F, 0x5F) : QColor(0x23, 0x23, 0x23))
                       : (selected ? QColor(0xFF, 0xE9, 0x96) : QColor(0xFF, 0xFA, 0xFF));
    QColor text = dark ? (selected ? Qt::white : QColor(192, 192, 192)) : Qt::black;
    if (i == kMergeItem && noMerge) text = Qt::gray;
    p.fillRect(r, back);
    p.setPen(text);
    p.setFont(IsHeaderItem(i) ? bold : regular);
    p.drawText(QPoint(r.left(), r.top() + baseline_), ItemLine(i));
  }
  if (Painted) Painted();
}

void TEffectList::mouseMoveEvent(QMouseEvent* e) {
  // Hovering only moves the highlight: the chosen effect changes by a click alone.
  if (ItemIndex < 0) return;
  int item = ItemAt(int(e->position().y()));
  if (item < 0 || IsHeaderItem(item) || (item == kMergeItem && MergeUnavailable && MergeUnavailable())) return;
  if (item != HotItem) {
    HotItem = item;
    update();
  }
}

void TEffectList::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  int item = ItemAt(int(e->position().y()));
  if (item >= 0 && Clicked) Clicked(item);
}

void TEffectList::leaveEvent(QEvent*) {
  if (Left) Left();
}

// ---------------------------------------------------------------------------------------------
// Preview picture

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TBitmap& picture = AppHost::Instance().PreviewPicture;
  if (picture.Empty()) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  p.drawImage(rect(), PictureImage(picture));
}

// ---------------------------------------------------------------------------------------------
// Window

// A tool window of the main window: the window manager keeps it above the main window, and it
// goes and comes with it.
TForm4::TForm4(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      EffectIndex(AppHost::Instance().Effect) {
  setObjectName("Form4");
  setWindowTitle(T(42));
  BuildControls();
  BuildMenu();
  Timer1.SetOnTimer([this] { Timer1Timer(); });
  Timer2.SetOnTimer([this] {
    Timer2.SetInterval(0);
    ClosePending = false;
    hide();
    if (Form14 && Form14->isVisible()) Form14->close();
  });

  // Start state: item 1 chosen, every effect at its factory values, first texture strength.
  AppHost& h = AppHost::Instance();
  h.PreviewBusy = false;
  h.Origin = {0, 0};
  PreviewZoom = 100;
  h.CropSize = CropSizeFor(PreviewZoom);
  EffectIndex = 0;
  ArrowKeyTarget = Sliders[0];
  SetEffectTexts();
  ListBox1->ItemIndex = 1;
  ListBox1->HotItem = 1;
  Edit1->setText(ListBox1->Items[1]);
  Edit1->setCursorPosition(0);
  Resetparameters1Click();
  TextureList->setCurrentIndex(0);
  WindowLayout::ParametersFirstPlace(this);
  CustomBrushesLoaded = false;
  FirstActivation = true;
  // Invisible until the first activation has set it up.
  setWindowOpacity(1 / 255.0);
}

void TForm4::BuildControls() {
  setFixedSize(kClientWidth, kClientHeight + 24);
  auto label = [this](const QString& text, int x, int y, int w, int hgt) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, hgt);
    l->installEventFilter(this);
    return l;
  };

  Label10 = label(T(75), 20, 24 + 9, 160, 18);
  Label10->setObjectName("Label10");
  Edit1 = new QLineEdit(this);
  Edit1->setReadOnly(true);
  // Wide enough for the longest effect name of every language.
  Edit1->setGeometry(185, 24 + 6, 315, 22);
  Edit1->setCursor(Qt::PointingHandCursor);
  Edit1->setFocusPolicy(Qt::NoFocus);
  Edit1->installEventFilter(this);

  // P0..P4 with their caption and value labels; sliders never take the focus.
  const char* sliderNames[5] = {"TrackBar1", "TrackBar2", "TrackBar5", "TrackBar3", "TrackBar4"};
  const char* captionNames[5] = {"Label1", "Label2", "Label4", "Label8", "Label16"};
  const char* valueNames[5] = {"Label5", "Label6", "Label7", "Label9", "Label15"};
  for (int k = 0; k < 5; ++k) {
    int top = 24 + kRowTop + k * kRowStep;
    CaptionLabels[k] = label(QString(), 20, top, 300, 16);
    CaptionLabels[k]->setObjectName(captionNames[k]);
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(sliderNames[k]);
    s->setGeometry(20, top + 16, 410, 20);
    s->setRange(0, k == 2 ? 100 : 255);
    s->setTickInterval(5);
    s->setTickPosition(QSlider::NoTicks);
    s->setPageStep(1);
    s->setFocusPolicy(Qt::NoFocus);
    s->setCursor(Qt::PointingHandCursor);
    s->installEventFilter(this);
    connect(s, &QSlider::valueChanged, this, [this, k] {
      if (!SettingByCode_) SliderChange(k);
    });
    connect(s, &QSlider::sliderPressed, this, [this, s] { ArrowKeyTarget = s; });
    Sliders[k] = s;
    ValueLabels[k] = label("0", kValueLeft, top + 16, 28, 20);
    ValueLabels[k]->setObjectName(valueNames[k]);
  }
  Image4 = label("MAX", 469, 0, 30, 30);
  Image4->setAlignment(Qt::AlignCenter);
  Image4->setStyleSheet("QLabel { background: #c00000; color: white; font-weight: bold; font-size: 9px; }");
  Image4->setCursor(Qt::PointingHandCursor);
  Image4->hide();

  CheckBox6 = new QCheckBox("X 2", this);
  CheckBox6->setObjectName("CheckBox6");
  CheckBox6->setGeometry(kClientWidth + 5, 24 + 166, 100, 20);
  CheckBox6->hide();
  connect(CheckBox6, &QCheckBox::clicked, this, [this] { Timer1.SetInterval(500); });
  CheckBox8 = new QCheckBox("X 2", this);
  CheckBox8->setObjectName("CheckBox8");
  CheckBox8->setGeometry(kClientWidth + 5, 24 + 166, 100, 20);
  CheckBox8->hide();
  connect(CheckBox8, &QCheckBox::clicked, this, [this] { Timer1.SetInterval(500); });
  // Tall enough for captions that need two or three lines in some languages.
  auto brushButton = [this](const char* name, const QString& text, int y, int height) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setGeometry(kClientWidth - 2, 24 + y, kBrushWidth - 5, height);
    SetButtonCaption(b, text);
    b->setFocusPolicy(Qt::NoFocus);
    b->hide();
    return b;
  };
  Button6 = brushButton("Button6", T(176), 60, 54);
  Button7 = brushButton("Button7", T(177), 120, 38);
  spSkinButton1 = brushButton("spSkinButton1", T(176), 60, 54);
  spSkinButton2 = brushButton("spSkinButton2", T(177), 120, 38);
  connect(Button6, &QPushButton::clicked, this, [this] { Guarded("Load custom brush", [this] { Button6Click(); }); });
  connect(Button7, &QPushButton::clicked, this, [this] { Guarded("Reset brush", [this] { Button7Click(); }); });
  connect(spSkinButton1, &QPushButton::clicked, this,
          [this] { Guarded("Load custom brush", [this] { spSkinButton1Click(); }); });
  connect(spSkinButton2, &QPushButton::clicked, this,
          [this] { Guarded("Reset brush", [this] { spSkinButton2Click(); }); });

  // Preview and its zoom.
  Image2 = new TPreviewImage(this);
  Image2->setGeometry(218, 248 + 24, 220, 220);
  Image2->Down = [this](QMouseEvent* e) { Image2MouseDown(int(e->position().x()), int(e->position().y()), e->button()); };
  Image2->Move = [this](QMouseEvent* e) { Image2MouseMove(int(e->position().x()), int(e->position().y())); };
  Image2->Up = [this](QMouseEvent* e) { Image2MouseUp(e->button()); };
  TrackBar6 = new QSlider(Qt::Vertical, this);
  TrackBar6->setObjectName("TrackBar6");
  TrackBar6->setGeometry(445, 248 + 24, 22, 220);
  TrackBar6->setRange(25, 100);
  TrackBar6->setInvertedAppearance(true);
  TrackBar6->setInvertedControls(true);
  TrackBar6->setTickInterval(10);
  TrackBar6->setValue(25);
  TrackBar6->setFocusPolicy(Qt::NoFocus);
  TrackBar6->setToolTip("100%");
  connect(TrackBar6, &QSlider::valueChanged, this, [this] {
    if (!SettingByCode_) TrackBar6Change();
  });
  connect(TrackBar6, &QSlider::sliderPressed, this, [this] {
    Go_Button->setFocus();
    AppHost::Instance().AbortRender = true;
  });
  TrackBar6->installEventFilter(this);

  // Finishing options.
  auto option = [this, &label](QCheckBox*& box, QLabel*& caption, const char* name, const QString& text, int y) {
    box = new QCheckBox(this);
    box->setGeometry(15, 24 + y, 18, 18);
    box->setFocusPolicy(Qt::NoFocus);
    caption = label(text, 35, 24 + y, 130, 18);
    caption->setObjectName(name);
    caption->setCursor(Qt::PointingHandCursor);
  };
  option(CheckBox2, Label11, "Label11", T(76), 255);
  option(CheckBox3, Label12, "Label12", T(77), 282);
  option(CheckBox1, Label13, "Label13", T(78), 345);
  option(CheckBox4, Label14, "Label14", T(79), 372);
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { ArmPreview(100, 500); });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { ArmPreview(100, 500); });
  UpDownLeft = new QToolButton(this);
  UpDownLeft->setArrowType(Qt::LeftArrow);
  UpDownLeft->setGeometry(150, 24 + 282, 20, 18);
  UpDownLeft->setFocusPolicy(Qt::NoFocus);
  UpDownRight = new QToolButton(this);
  UpDownRight->setArrowType(Qt::RightArrow);
  UpDownRight->setGeometry(172, 24 + 282, 20, 18);
  UpDownRight->setFocusPolicy(Qt::NoFocus);
  // The texture's caption ends where its arrows begin.
  Label12->resize(UpDownLeft->x() - 2 - Label12->x(), Label12->height());
  connect(UpDownLeft, &QToolButton::clicked, this, [this] { UpDown1Click(UpDownPosition - 1); });
  connect(UpDownRight, &QToolButton::clicked, this, [this] { UpDown1Click(UpDownPosition + 1); });
  TextureList = new QComboBox(this);
  TextureList->setObjectName("TextureList");
  TextureList->setGeometry(35, 24 + 307, 157, 22);
  TextureList->setFocusPolicy(Qt::NoFocus);
  TextureList->addItems({T(108), T(109), T(110)});
  connect(TextureList, &QComboBox::activated, this, [this](int index) {
    CheckBox3->setChecked(true);
    TextureStrength = index;
    if (Form1) Form1->Settings.TextureStrength = index;
    ArmPreview(100, 500);
  });
  Button2 = new QPushButton("...", this);
  Button2->setGeometry(165, 24 + 343, 28, 22);
  Button2->setFocusPolicy(Qt::NoFocus);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("frames window", [this] { Button2Click(); }); });
  Button3 = new QPushButton("...", this);
  Button3->setGeometry(165, 24 + 370, 28, 22);
  Button3->setFocusPolicy(Qt::NoFocus);
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded("text window", [this] { Button3Click(); }); });

  SpeedButton1 = new QPushButton(QString(7, ' ') + T(80), this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setGeometry(39, 24 + 410, 124, 64);
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  SpeedButton1->installEventFilter(this);
  // A left click paints on a new canvas (painting 4); the click follows the button's release.
  connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    AppHost::Instance().NewPainting = true;
    SpeedButton1Click(true);
  });

  Button4 = new QPushButton(T(203), this);
  Button4->setObjectName("Button4");
  Button4->setGeometry(39, 24 + 482, 124, 26);
  Button4->setFocusPolicy(Qt::NoFocus);
  Button4->setCursor(Qt::PointingHandCursor);
  connect(Button4, &QPushButton::clicked, this, [this] { Guarded("retouch brush", [this] { Button4Click(); }); });

  Label3 = label(T(41), 40, 24 + kClientHeight - 24, 250, 18);
  Label3->setObjectName("Label3");
  Label3->setToolTip(T(41));
  // A link only when the program has a web site, in the style's own link colour.
  if (!WebSite().empty()) {
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setStyleSheet("QLabel { color: palette(link); text-decoration: underline; }");
  }

  // Holds the keyboard focus so that the arrows and the other keys reach the window.
  Go_Button = new QPushButton(this);
  Go_Button->setObjectName("Go_Button");
  Go_Button->setGeometry(-100, -100, 10, 10);
  Go_Button->installEventFilter(this);
  connect(Go_Button, &QPushButton::clicked, this, [this] { Guarded("Load custom brush", [this] { Go_ButtonClick(); }); });

  // The window style's arrow beside the effect box, and its inner shadow over the preview.
  for (int style = 1; style <= 3; ++style) {
    const WindowStyleInfo* s = FindWindowStyle(style);
    TImage* arrow = StylePicture(this, std::string("TForm4/") + s->arrow + ".png", true);
    arrow->setObjectName(s->arrow);
    arrow->move(Edit1->x() + Edit1->width() + 3, Edit1->y() + 1);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->installEventFilter(this);
    StyleArrows[std::size_t(style - 1)] = arrow;
    TImage* shadow = StylePicture(this, std::string("TForm4/") + s->innerShadow + ".png");
    shadow->setObjectName(s->innerShadow);
    shadow->setGeometry(Image2->geometry());
    InnerShadows[std::size_t(style - 1)] = shadow;
  }
  ShowStylePictures(3);

  // The script icon.
  Image11 = StylePicture(this, "TForm4/Image11.png", true);
  Image10 = StylePicture(this, "TForm4/Image10.png", true);
  for (TImage* icon : {Image10, Image11}) {
    icon->setObjectName(icon == Image10 ? "Image10" : "Image11");
    icon->move(4, 24 + kClientHeight - 28);
    icon->setToolTip(T(208));
    icon->installEventFilter(this);
  }
  Image10->hide();
  Image11->setCursor(Qt::PointingHandCursor);

  // The painting buttons beside the preview, shown once painting 4 has drawn.
  Image12 = StylePicture(this, "TForm4/Image12.png", true);
  Image13 = StylePicture(this, "TForm4/Image13.png", true);
  for (TImage* button : {Image12, Image13}) {
    button->setObjectName(button == Image12 ? "Image12" : "Image13");
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(this);
    button->hide();
  }
  Image12->move(388, 24 + 477);
  Image13->move(440, 24 + 477);

  Image7 = label(QString::fromUtf8("\u25E2"), kPlainWidth - 28, 24 + kClientHeight - 28, 28, 28);
  Image7->setAlignment(Qt::AlignCenter);
  Image7->setCursor(Qt::PointingHandCursor);
  Image7->setToolTip("Shrink");
  Image7->setStyleSheet("QLabel { color: #808080; font-size: 18px; } QLabel:hover { color: #ffe996; }");
  Panel1 = label(QString(), 0, 0, kPlainWidth, kClientHeight + 24);
  Panel1->setScaledContents(true);
  Panel1->hide();

  // Built last so that it covers the controls below it when open.
  ListBox1 = new TEffectList(this);
  ListBox1->setGeometry(185, kListTop, 320, kEffectListItems * TEffectList::kItemHeight);
  ListBox1->MergeUnavailable = [this] { return MergeUnavailable(); };
  ListBox1->DarkStyle = [] { return Form1 && Form1->SkinNumber == 1; };
  ListBox1->Clicked = [this](int item) {
    if (IsHeaderItem(item)) return;
    ListBox1->ItemIndex = item;
    ListBox1Click();
  };
  ListBox1->Left = [this] { CloseList(); };
  ListBox1->Painted = [this] { ListBox1DrawItem(); };
  ListBox1->hide();
  // The pointer over the window's background closes the effect list.
  setMouseTracking(true);
  installEventFilter(this);
}

void TForm4::SetEffectTexts() {
  for (int e = 0; e < kEffectCount; ++e)
    for (int k = 0; k < 5; ++k) {
      const int id = ParamCaptionIds[std::size_t(e)][std::size_t(k)];
      if (id == kCaptionNever) continue;
      ParamCaptions[std::size_t(e)][std::size_t(k)] =
          id >= 0 ? T(id) : id == kCaptionBlanks ? QString(8, ' ') : QString();
    }
  for (int i = 0; i < kEffectListItems; ++i)
    ListBox1->Items[std::size_t(i)] = QString::fromStdString(EffectListItemText(i, CurrentText));
  ListBox1->FitRows();
  // Taller rows lift the list so that its last item stays inside the window.
  ListBox1->move(ListBox1->x(), std::max(0, std::min(kListTop, 24 + kClientHeight - ListBox1->height())));
}

void TForm4::ApplyLanguage() {
  // The menu bar takes the height its font needs in the new language, as a change of window
  // style fits it at a start (a change of font alone leaves its height).
  MainMenu1->resize(MainMenu1->width(), MainMenu1->heightForWidth(MainMenu1->width()));
  SetEffectTexts();
  SetTextureCaption();
  // The effect change copies the new captions into the slider labels; the box then shows the
  // chosen item's new name.
  Edit1Change();
  if (ListBox1->ItemIndex >= 0) SetEditText(ListBox1->Items[std::size_t(ListBox1->ItemIndex)]);
  // The effect's own controls (the brush buttons) are back before the window is shown again
  // and placed: the effect change hid them until the next preview.
  FitToEffect();
  if (isVisible()) {
    hide();
    show();
  }
}

void TForm4::ShowStylePictures(int style) {
  for (int i = 0; i < 3; ++i) {
    StyleArrows[std::size_t(i)]->setVisible(i == style - 1);
    InnerShadows[std::size_t(i)]->setVisible(i == style - 1);
  }
}

void TForm4::Image10Click() {
  if (!Form1) return;
  Image10->hide();
  Image11->show();
  // "Drawing parameters..." (which also restores a shrunk window), then the script window
  // beside this one, on top without taking the keyboard.
  Form1->Sketchit1Click();
  if (Form14) Form14->ShowOnTop();
}

bool TForm4::MergeUnavailable() const {
  if (!Form1) return false;
  const TBitmap& s = Form1->Image1->Picture();
  const TBitmap& r = Form1->Image2->Picture();
  return s.Width() != r.Width() || s.Height() != r.Height();
}

// ---------------------------------------------------------------------------------------------
// Effect change and sliders

void TForm4::SetEditText(const QString& text) {
  if (Edit1->text() == text) return;
  Edit1->setText(text);
  // The box shows the start of the name; some items end in blanks it would otherwise scroll to.
  Edit1->setCursorPosition(0);
  Edit1Change();
}

void TForm4::Edit1Change() {
  CheckBox6->hide();
  CheckBox8->hide();
  Button6->hide();
  Button7->hide();
  if (ListBox1->ItemIndex == -1) return;
  AppHost& h = AppHost::Instance();
  h.AbortRender = true;
  h.ProcessMessages();
  Image2->update();

  // The values of the effect shown until now are already in Params (every slider change stores
  // them), so the sliders are simply re-ranged and refilled: a range change never writes a
  // clamped value into another effect's row.
  EffectIndex = ItemEffect(ListBox1->ItemIndex);
  for (int k = 0; k < 5; ++k) CaptionLabels[k]->setText(ParamCaptions[std::size_t(EffectIndex)][std::size_t(k)]);
  ++SettingByCode_;
  {
    QSignalBlocker b0(Sliders[0]), b1(Sliders[1]);
    Sliders[0]->setRange(0, 255);
    Sliders[0]->setTickInterval(5);
    ParamRange p1 = ParamRangeOf(EffectIndex, 1);
    Sliders[1]->setRange(p1.min, p1.max);
    Sliders[1]->setTickInterval(EffectIndex == 6 ? 1 : EffectIndex == 26 ? 7 : 5);
    for (int k = 0; k < 5; ++k) {
      QSignalBlocker b(Sliders[k]);
      const int before = Sliders[k]->value();
      Sliders[k]->setValue(Params[std::size_t(EffectIndex)][std::size_t(k)]);
      // An unchanged position is no change: a "MAX" label stays.
      if (Sliders[k]->value() != before || ValueLabels[k]->text() != "MAX") ShowValue(k);
      else Params[std::size_t(EffectIndex)][std::size_t(k)] = Sliders[k]->value();
    }
  }
  --SettingByCode_;
  AppHost::Instance().Params = Params[std::size_t(EffectIndex)];
  if (isVisible()) {
    if (h.Busy) {
      h.AbortRender = true;
      Timer1.SetInterval(800);
    } else {
      Timer1.SetInterval(400);
    }
  }
}

void TForm4::ShowValue(int k) {
  const int v = Sliders[k]->value();
  Params[std::size_t(std::clamp(EffectIndex, 0, kEffectCount - 1))][std::size_t(k)] = v;
  AppHost::Instance().Params[std::size_t(k)] = v;
  ValueLabels[k]->setText(QString::number(v));
  if ((k == 1 || k == 2) && Image4->isVisible() && Image4->y() + 8 == ValueLabels[k]->y())
    Image4->move(v < 100 ? 469 : 466, Image4->y());
}

void TForm4::SliderChange(int k) {
  AppHost& h = AppHost::Instance();
  if (k >= 0) {
    // Pixelation and coloured dots keep the minimum size (P3) at or below the maximum (P4).
    if ((k == 3 || k == 4) && (EffectIndex == 10 || EffectIndex == 11) && Sliders[4]->value() < Sliders[3]->value()) {
      QSignalBlocker b(Sliders[3]);
      Sliders[3]->setValue(Sliders[4]->value());
      ShowValue(3);
    }
    ShowValue(k);
  }
  // An effect's correction of its own sliders is no stop request and wants no new preview.
  if (Correcting_) return;
  // While the button holds the slider only the value is shown; the release arms the preview.
  if (LeftButtonDown() && k >= 0) return;
  // The strokes of the last painting no longer match the sliders; the opacity (P3) is read
  // again by the replay, so it leaves them be.
  if (k >= 0 && k != 3) ShowStrokeButtons(false);
  h.AbortRender = true;
  Timer1.SetInterval(500);
}

int TForm4::Param(int k) const { return Sliders.at(std::size_t(k))->value(); }

void TForm4::SetParam(int k, int value, bool correction) {
  const bool was = Correcting_;
  Correcting_ = correction;
  Sliders.at(std::size_t(k))->setValue(value);
  Correcting_ = was;
}

bool TForm4::ParamIsMax(int k) const { return (k == 1 || k == 2) && ValueLabels[std::size_t(k)]->text() == "MAX"; }

void TForm4::CaptionDblClick(int k) {
  Params[std::size_t(EffectIndex)][std::size_t(k)] = Defaults[std::size_t(EffectIndex)][std::size_t(k)];
  {
    QSignalBlocker b(Sliders[k]);
    Sliders[k]->setValue(Params[std::size_t(EffectIndex)][std::size_t(k)]);
  }
  Edit1Change();
  ArrowKeyTarget = Sliders[k];
}

void TForm4::MaxClick(int k) {
  if (!((k == 1 && (EffectIndex == 22 || EffectIndex == 25)) || (k == 2 && EffectIndex == 15))) return;
  AppHost::Instance().AbortRender = true;
  Sliders[k]->setValue(Sliders[k]->maximum());
  ShowValue(k);
  ValueLabels[k]->setText("MAX");
  Timer1.SetInterval(200);
}

// ---------------------------------------------------------------------------------------------
// Effect list

void TForm4::ListBox1Click() {
  int item = ListBox1->ItemIndex;
  if (item < 0 || IsHeaderItem(item)) return;
  if (item == kMergeItem && MergeUnavailable()) ListBox1->ItemIndex = item = kNoEffectItem;
  SetEditText(ListBox1->Items[std::size_t(item)]);
  CloseList();
}

void TForm4::OpenList() {
  if (ListBox1->ItemIndex == -1) return;
  if (ListBox1->isVisible()) {
    CloseList();
    return;
  }
  if (ListBox1->ItemIndex == kMergeItem && MergeUnavailable()) ListBox1->ItemIndex = kNoEffectItem;
  SetEditText(ListBox1->Items[std::size_t(ListBox1->ItemIndex)]);
  ListBox1->HotItem = ListBox1->ItemIndex;
  ListBox1->show();
  ListBox1->raise();
  if (LoaderForm) LoaderForm->hide();
  if (Form16 && TForm16::ShowPreview()) {
    ListBox1DrawItem();
    Form16->show();
    // Above the script window, which stays on top, where the sample goes over it.
    Form16->raise();
  }
}

void TForm4::CloseList() {
  ListBox1->hide();
  ListBox1->HotItem = ListBox1->ItemIndex;
  if (Form16) Form16->hide();
}

void TForm4::ListBox1DrawItem() {
  if (ListBox1->ItemIndex < 0 || !Form16) return;
  Form16->move(WindowLayout::SamplePlace(QCursor::pos().y()));
  Form16->ShowThumbnail(ThumbnailOfItem(ListBox1->HotItem >= 0 ? ListBox1->HotItem : ListBox1->ItemIndex));
}

bool TForm4::FormKeyDown(int key) {
  EngineHost& h = Host();
  switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Left:
      if (ArrowKeyTarget) ArrowKeyTarget->setValue(ArrowKeyTarget->value() + (key == Qt::Key_Right ? 1 : -1));
      return true;
    case Qt::Key_Space:
      if (Form1) {
        Form1->SplitOffset = 0;
        Form1->FormResize();
      }
      return true;
    case Qt::Key_Insert:
      if (!h.Busy && Form1) Form1->NextWindowStyle();
      return true;
    case Qt::Key_Escape:
      if (ListBox1->isVisible()) CloseList();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Taken here only, so that the focused Go_Button does not load a second time.
      if (!h.Busy) Button6Click();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!ListBox1->isVisible()) {
        ListBox1->show();
        ListBox1->raise();
        if (LoaderForm) LoaderForm->hide();
      }
      int& item = ListBox1->ItemIndex;
      if (key == Qt::Key_Up) {
        if (item > 1) --item;
        if (item == kMergeItem && MergeUnavailable()) item = kMergeItem - 1;
      } else {
        if (item < kEffectListItems - 1) ++item;
        if (item == kMergeItem && MergeUnavailable()) item = kNoEffectItem;
      }
      if (item < 0) item = 1;
      ListBox1->HotItem = item;
      SetEditText(ListBox1->Items[std::size_t(item)]);
      ListBox1->update();
      return true;
    }
    default:
      return false;
  }
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (FormKeyDown(k->key())) return true;
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (watched == Edit1) {
        Edit1->deselect();
        OpenList();
        return true;
      }
      for (int k = 0; k < 5; ++k) {
        if (watched == CaptionLabels[k] || watched == Sliders[k]) ArrowKeyTarget = Sliders[k];
        if (watched == Sliders[k]) pressedValue_ = Sliders[k]->value();
        if (watched == ValueLabels[k] && (k == 1 || k == 2)) MaxClick(k);
      }
      if (watched == Image4) MaxClick(Image4->y() + 8 == ValueLabels[1]->y() ? 1 : 2);
      if (watched == Label11) CheckBox2->click();
      if (watched == Label12) CheckBox3->click();
      if (watched == Label13) CheckBox1->click();
      if (watched == Label14) CheckBox4->click();
      if (watched == Image7 && m->button() == Qt::LeftButton) {
        Image7Click();
        return true;
      }
      for (TImage* arrow : StyleArrows)
        if (watched == arrow && m->button() == Qt::LeftButton) {
          OpenList();
          return true;
        }
      if ((watched == Image10 || watched == Image11) && m->button() == Qt::LeftButton) {
        Image10Click();
        return true;
      }
      if (watched == Label3 && !WebSite().empty()) {
        // A page nobody could open leaves the window where the link can be read again.
        if (OpenLink(WebSite(), WebSite())) close();
        return true;
      }
      if (watched == SpeedButton1) AppHost::Instance().NewPainting = m->button() == Qt::LeftButton;
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      // Another button than the left one draws at once and paints over the previous result.
      if (watched == SpeedButton1 && m->button() != Qt::LeftButton) {
        AppHost::Instance().NewPainting = false;
        SpeedButton1Click(false);
        return true;
      }
      // Changes made while the button held a slider (drag or groove) armed nothing: the
      // release is the last change, and the preview follows it.
      for (int k = 0; k < 5; ++k)
        if (watched == Sliders[k] && m->button() == Qt::LeftButton) {
          Go_Button->setFocus();
          const bool moved = Sliders[k]->value() != pressedValue_;
          QTimer::singleShot(0, this, [this, k, moved] {
            if (moved && k != 3) ShowStrokeButtons(false);
            SliderChange(-1);
          });
        }
      if ((watched == Image12 || watched == Image13) && m->button() == Qt::LeftButton &&
          static_cast<QWidget*>(watched)->rect().contains(m->position().toPoint())) {
        if (watched == Image12) Guarded("high resolution", [this] { Image12Click(); });
        else Guarded("SVG export", [this] { Image13Click(); });
        return true;
      }
      if (watched == TrackBar6 && m->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, [this] { ArmPreview(100, 700); });
      break;
    }
    case QEvent::Enter:
      if (watched == Panel1 && Panel1->isVisible() && !Morphing_) Image8MouseEnter();
      // The script icon lights up under the mouse.
      if (watched == Image11) {
        Image10->show();
        Image11->hide();
      }
      break;
    case QEvent::Leave:
      if (watched == Image10) {
        Image10->hide();
        Image11->show();
      }
      break;
    case QEvent::MouseButtonDblClick:
      for (int k = 0; k < 5; ++k)
        if (watched == CaptionLabels[k]) CaptionDblClick(k);
      break;
    case QEvent::MouseMove:
      if (watched == this && ListBox1->isVisible() && !ListBox1->geometry().contains(static_cast<QMouseEvent*>(event)->pos()))
        CloseList();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm4::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(e);
}

// ---------------------------------------------------------------------------------------------
// Showing, hiding, closing, "Draw!"

void TForm4::showEvent(QShowEvent*) {
  if (Morphing_) return;
  WindowLayout::ParametersShown();
  // The main window comes forward first; this window stays above it.
  if (Form1 && Form1->isVisible()) Form1->raise();
  FormActivate();
  EngineHost& h = Host();
  const bool previewable = !h.RetouchMode || EffectIndex == 13;
  if (previewable) DrawUnprocessedCrop();
  Go_Button->setFocus();
  if (ListBox1->ItemIndex == -1) {
    ListBox1->ItemIndex = 1;
    ListBox1->HotItem = 1;
  }
  if (ListBox1->ItemIndex == kMergeItem && MergeUnavailable()) {
    ListBox1->ItemIndex = ListBox1->HotItem = kNoEffectItem;
    SetEditText(ListBox1->Items[kNoEffectItem]);
  }
  if (previewable) Timer1.SetInterval(500);
  // The set-up above pumps events before the window is first exposed; paint it whole once
  // the show has settled.
  QTimer::singleShot(0, this, [this] { update(); });
}

void TForm4::hideEvent(QHideEvent*) {
  if (Morphing_) return;
  // A hidden window has no preview: stop the one that runs and drop the one that waits.
  Timer1.SetInterval(0);
  PreviewMissed = false;
  if (AppHost::Instance().PreviewBusy) AppHost::Instance().AbortRender = true;
  CloseList();
}

void TForm4::closeEvent(QCloseEvent* e) {
  AppHost& h = AppHost::Instance();
  if (h.Busy) {
    // Closing during a render stops it and closes a little later.
    h.AbortRender = true;
    ClosePending = true;
    Timer2.SetInterval(500);
    e->ignore();
    return;
  }
  if (h.PreviewBusy) h.AbortRender = true;
  // The script window belongs to this one: it goes when this one is closed.
  if (Form14 && Form14->isVisible()) Form14->close();
  e->accept();
}

void TForm4::moveEvent(QMoveEvent*) { WindowLayout::ParametersMoved(); }

int TForm4::ScriptOverlap() const {
  // "Draw !", the sliders, the effect list's texts (also while it is closed) and the brush
  // column's buttons and boxes must stay in reach; right of them lie the value labels' last
  // digits, the preview's zoom, the list's arrow and the end of its rows, and the shrink icon.
  int right = std::max(SpeedButton1->geometry().right(), ListBox1->x() + ListBox1->TextWidth() - 1);
  for (const QWidget* w : Sliders) right = std::max(right, w->geometry().right());
  for (const QWidget* w : std::initializer_list<const QWidget*>{Button6, Button7, spSkinButton1, spSkinButton2,
                                                               CheckBox6, CheckBox8})
    if (w->isVisibleTo(this)) right = std::max(right, w->geometry().right());
  return std::max(0, FrameSize(this).width() - FrameMargins(this).left() - right - 1);
}

void TForm4::SpeedButton1Click(bool focusMain) {
  if (Form2 && Form2->isVisible()) {
    close();
    return;
  }
  AppHost& h = AppHost::Instance();
  h.AbortRender = true;
  // In retouch mode the engines leave the result pane alone (painting 4 would leave the copy of
  // the photo the render starts from): retouch mode ends first, as for a crop or an open.
  if (Form13) Form13->CloseForRender();
  if (Form1) Form1->RequestRender(400);
  hide();
  if (Form1 && focusMain) Form1->activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Shrinking to the thumbnail and back

void TForm4::SetFrameless(bool on, const QSize& fixedSize) {
  Morphing_ = true;
  const bool shown = isVisible();
  constexpr Qt::WindowFlags kTitleBar =
      Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  Qt::WindowFlags flags = windowFlags();
  if (on) {
    titleBarFlags_ = flags & kTitleBar;
    flags = (flags & ~kTitleBar) | Qt::FramelessWindowHint;
  } else {
    flags = (flags & ~Qt::FramelessWindowHint) | titleBarFlags_;
  }
  setWindowFlags(flags);
  if (fixedSize.isValid()) setFixedSize(fixedSize);
  if (shown) show();
  Morphing_ = false;
}

void TForm4::Image7Click() {
  if (!Form1) return;
  SavedBounds = geometry();
  FormSnapshot = grab();
  Shrunk = true;
  const QPixmap thumbnail = FormSnapshot.scaled(80, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  CloseList();
  Panel1->setPixmap(FormSnapshot);
  Panel1->setGeometry(rect());
  Panel1->show();
  Panel1->raise();
  MainMenu1->hide();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  SetFrameless(true);
  const QPoint corner = WindowLayout::ThumbnailCorner();
  const double rx = double(SavedBounds.left() - corner.x()) / 89;
  const double ry = double(SavedBounds.top() - corner.y()) / 89;
  // A straight line from the window's place to the thumbnail's, near the corner of the main
  // window, shrinking as a square from 525 to 80 pixels; only the panel repaints on the way.
  Morphing_ = true;
  for (int d = 105; d >= 16; --d) {
    WindowLayout::ThumbnailFrame(QRect(corner.x() + int(std::floor((d - 16) * rx)),
                                       corner.y() + int(std::floor((d - 16) * ry)), 5 * d, 5 * d));
    setWindowOpacity(((d - 45) / 2 + 180) / 255.0);
    Panel1->setGeometry(rect());
    Panel1->repaint();
  }
  setWindowOpacity(180 / 255.0);
  Panel1->setPixmap(thumbnail);
  WindowLayout::ThumbnailFrame(QRect(corner, QSize(80, 80)));
  Panel1->setGeometry(rect());
  Morphing_ = false;
}

void TForm4::Image8MouseEnter() {
  if (!Form1 || !Panel1->isVisible()) return;
  Panel1->setPixmap(FormSnapshot);
  // Back from wherever the thumbnail is.
  const QPoint corner = geometry().topLeft();
  const double rx = double(SavedBounds.left() - corner.x()) / 89;
  const double ry = double(SavedBounds.top() - corner.y()) / 89;
  Morphing_ = true;
  for (int e = 16; e <= 105; ++e) {
    WindowLayout::ThumbnailFrame(
        QRect(corner.x() + int(std::floor(rx * (e - 16))), corner.y() + int(std::floor(ry * (e - 16))), 5 * e, 5 * e));
    setWindowOpacity(((e + 45) / 2 + 180) / 255.0);
    Panel1->setGeometry(rect());
    Panel1->repaint();
  }
  Morphing_ = false;
  const int w = SavedBounds.width() < 100 ? kPlainWidth : SavedBounds.width();
  const int hgt = SavedBounds.height() < 100 ? kClientHeight + 24 : SavedBounds.height();
  SetFrameless(false, QSize(w, hgt));
  MainMenu1->show();
  Panel1->hide();
  WindowLayout::ThumbnailFrame(QRect(SavedBounds.left(), SavedBounds.top(), w, hgt));
  setWindowOpacity(1.0);
  // The script window may have moved over the place the window comes back to.
  WindowLayout::ParametersRestored();
}

// ---------------------------------------------------------------------------------------------
// The frames and text windows

void TForm4::Button2Click() {
  CheckBox1->setChecked(true);
  if (!Form5) return;
  hide();
  EventLoop::Instance().RunModal(Form5);
  show();
}

void TForm4::Button3Click() {
  CheckBox4->setChecked(true);
  if (!Form9) return;
  if (Form2 && Form2->isVisible()) {
    // A batch run waits for the text: the window is shown modally in place of this one.
    hide();
    EventLoop::Instance().RunModal(Form9);
    show();
    return;
  }
  Form9->show();
  Form9->raise();
  Form9->activateWindow();
}
