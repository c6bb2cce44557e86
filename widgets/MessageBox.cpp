#include "widgets/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "controls/ControlsStrings.h"
#include "foundation/AppInfo.h"
#include "platform/core/Messages.h"
#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/WinApp.h"
#include "widgets/ModelessBoxes.h"
#include "widgets/ResourceBitmaps.h"

namespace {

// The foundation's window texts (the button captions of the sets beyond OK
// and Cancel, and the thread start error).
const StringTableEntry kStrings[] = {
    {61540, "Yes"},   {63513, "No"},     {63850, "Retry"},
    {63851, "Abort"}, {63852, "Ignore"}, {64155, "A required process could not be started."},
};
const bool g_registered =
    resources::RegisterStringTable("widgets", kStrings, sizeof kStrings / sizeof kStrings[0]);

// Window metrics the layout is designed with (pixels).
constexpr int kFrameX = 3;  // dialog frame width
constexpr int kFrameY = 3;  // dialog frame height
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonPitch = 81;

std::string ButtonCaption(int id) {
  (void)g_registered;
  controls::RegisterControlsStrings();
  switch (id) {
    case IDOK:
      return LoadResString(25849);
    case IDCANCEL:
      return LoadResString(25850);
    case IDABORT:
      return LoadResString(63851);
    case IDRETRY:
      return LoadResString(63850);
    case IDIGNORE:
      return LoadResString(63852);
    case IDYES:
      return LoadResString(61540);
    case IDNO:
      return LoadResString(63513);
    case IDHELP:
      return LoadResString(25859);
    default:
      return std::string();
  }
}

CWnd* MainWindow() { return AfxGetMainWnd(); }

// The area the text scrolls in when it is taller than the screen.
constexpr const char* kTextScrollName = "text-scroll";

// The text control: it holds the box's text as given and shows it in the
// lines the layout broke it into (its property "wrappedText").
class CWrappedTextLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, property("wrappedText").toString());
  }
};

// Room the desktop's frame and caption take around a box's client area.
constexpr int kDecorationX = 40;
constexpr int kDecorationY = 60;

// The screen area a box must fit: that of its parent, else its own, else
// the primary screen's.
QRect AvailableArea(const QWidget* box) {
  QScreen* screen = nullptr;
  if (const QWidget* p = box->parentWidget()) screen = p->screen();
  if (!screen) screen = box->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The text in lines no wider than width: broken at its line feeds, and a
// line too wide after the last blank or path separator that fits, else
// within the word (a long path with no separator).
QStringList WrapText(const QString& text, const QFontMetrics& fm, int width) {
  QStringList out;
  for (QString line : text.split('\n')) {
    while (line.size() > 1 && fm.horizontalAdvance(line) > width) {
      int lo = 1, hi = int(line.size()) - 1;  // the longest start that fits
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(line.left(mid)) <= width)
          lo = mid;
        else
          hi = mid - 1;
      }
      int cut = lo;
      for (int k = lo; k > 0; --k) {
        const QChar c = line[k - 1];
        if (c == ' ' || c == '/' || c == '\\') {
          cut = k;
          break;
        }
      }
      out << line.left(cut).trimmed();
      line = line.mid(cut);
      while (line.startsWith(' ')) line.remove(0, 1);
    }
    out << line;
  }
  return out;
}

QWidget* WidgetOf(CWnd* wnd) { return wnd ? wnd->GetWidget() : nullptr; }

}  // namespace

CMessageBox::CMessageBox(CWnd* parent) : CDialog(WidgetOf(parent)) {
  setObjectName("232");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  m_iconCtrl = new QLabel(this);
  SetControlId(m_iconCtrl, 1169);
  m_iconCtrl->setGeometry(10, 10, 32, 32);
  m_iconCtrl->hide();
  m_textCtrl = new CWrappedTextLabel(this);
  SetControlId(m_textCtrl, 1150);
  m_textCtrl->setTextFormat(Qt::PlainText);
  m_textCtrl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWindowTitle("Caption");
}

CMessageBox::CMessageBox(CWnd* parent, const std::string& caption, const std::string& text,
                         unsigned style)
    : CMessageBox(parent) {
  m_caption = caption;
  m_text = text;
  m_style = style;
  m_owner = parent;
}

CMessageBox::~CMessageBox() {
  CModelessBoxes::Remove(this);
  EnableOwner();
}

int CMessageBox::BeepType(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case 0:
      return 0;
    case 1:
      return 16;
    case 2:
    case 5:
      return 48;
    case 3:
    case 4:
      return 32;
    default:
      return -1;
  }
}

int CMessageBox::CloseBoxResult(unsigned style) {
  switch (style & MB_TYPEMASK) {
    case 0:
      return IDOK;
    case 2:
      return IDABORT;
    case 4:
      return IDNO;
    case 1:
    case 3:
    case 5:
      return IDCANCEL;
    default:
      return 0;
  }
}

void CMessageBox::Beep(int type) {
  if (type < 0) return;
  QApplication::beep();
}

void CMessageBox::Beep() {
  m_lastBeep = BeepType(m_style);
  Beep(m_lastBeep);
}

bool CMessageBox::OnInitDialog() {
  if (m_initialised) return true;
  m_initialised = true;
  LoadIcon();
  QFont font("DejaVu Sans");
  font.setPointSize(9);
  setFont(font);
  m_textCtrl->setFont(font);
  switch (m_style & MB_TYPEMASK) {
    case 0:
      m_buttonCount = 1;
      break;
    case 1:
    case 4:
    case 5:
      m_buttonCount = 2;
      break;
    case 2:
    case 3:
      m_buttonCount = 3;
      break;
    default:
      m_buttonCount = 0;
      break;
  }
  if (m_style & MB_HELP) ++m_buttonCount;
  LayoutControls();
  setWindowTitle(ToQString(m_caption));
  m_textCtrl->setText(ToQString(m_text));
  Beep();
  return true;
}

void CMessageBox::LoadIcon() {
  int image = 0;
  switch (m_style & MB_ICONMASK) {
    case 0x10:
      image = 233;
      break;
    case 0x20:
      image = 235;
      break;
    case 0x30:
      image = 237;
      break;
    case 0x40:
      image = 239;
      break;
    default:
      break;
  }
  m_hasIcon = false;
  if (!image) return;
  if (LoadResourceBitmap256(&m_icon, image) != 1 || LoadResourceBitmap256(&m_mask, image + 1) != 1)
    return;
  m_hasIcon = true;
  ApplyIconPalette();
}

void CMessageBox::ApplyIconPalette() {
  if (m_hasIcon) ApplyPaletteToBitmap256(&m_icon);
}

void CMessageBox::LayoutControls() {
  QRect iconRect;
  int textX = 10, textY = 10;
  if (m_hasIcon) {
    const QSize size = m_iconCtrl->size();
    iconRect = QRect(10, 10, size.width(), size.height());
    m_iconCtrl->setGeometry(iconRect);
    m_iconCtrl->show();
    textX = size.width() + 20;
    textY = 10 + size.height() / 2;
  } else {
    m_iconCtrl->hide();
  }
  // Lines break at line feeds, and wherever the box would be wider than
  // the screen; text taller than the screen scrolls.
  const QFontMetrics fm(m_textCtrl->font());
  const QRect screen = AvailableArea(this);
  const int widest = screen.isValid() ? std::max(100, screen.width() - kDecorationX - textX - 10)
                                      : std::numeric_limits<int>::max();
  const int tallest =
      screen.isValid()
          ? std::max(fm.height(), screen.height() - kDecorationY - textY - 53 + 2 * kFrameY - 10)
          : std::numeric_limits<int>::max();
  QStringList lines = WrapText(ToQString(m_text), fm, widest);
  const bool scrolls = fm.height() * int(lines.size()) > tallest;
  const int scrollBarW = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  if (scrolls) lines = WrapText(ToQString(m_text), fm, std::max(50, widest - scrollBarW));
  int textW = 0;
  for (const QString& line : lines) textW = std::max(textW, fm.horizontalAdvance(line));
  const int textH = m_text.empty() ? fm.height() : fm.height() * int(lines.size());
  m_textCtrl->setProperty("wrappedText", lines.join('\n'));
  int shownW = textW, shownH = textH;
  // The text scrolls in an area of its own (made when first needed).
  auto* area = findChild<QScrollArea*>(kTextScrollName, Qt::FindDirectChildrenOnly);
  if (scrolls) {
    if (!area) {
      area = new QScrollArea(this);
      area->setObjectName(kTextScrollName);
      area->setFrameShape(QFrame::NoFrame);
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      area->setWidget(m_textCtrl);
      area->show();
    }
    shownW = textW + scrollBarW;
    shownH = tallest;
    m_textCtrl->resize(textW, textH);
    area->setGeometry(textX, textY, shownW, shownH);
  } else {
    if (area) {
      area->takeWidget();
      m_textCtrl->setParent(this);
      m_textCtrl->show();
      area->deleteLater();
    }
    m_textCtrl->setGeometry(textX, textY, textW, textH);
  }
  textW = shownW;
  const int bottom = std::max(m_hasIcon ? iconRect.bottom() + 1 : 0, textY + shownH);
  const int buttonsTop = bottom + 10 + kFrameY;
  // The window's client area (the frame and caption are the desktop's).
  const int clientW = std::max(textW + textX + 10, kButtonPitch * m_buttonCount + 14);
  const int clientH = bottom + 53 - 2 * kFrameY;
  setFixedSize(clientW, clientH);
  const int c = clientW / 2;
  const int base = m_buttonCount - ((m_style & MB_HELP) ? 1 : 0);
  int left = base >= 3 ? c - 118 : base == 2 ? c - 80 : c - 37;
  if (m_style & MB_HELP) left -= 40;
  const std::vector<int> ids = MessageBoxButtons(m_style);
  for (int i = 0; i < m_buttonCount && i < int(ids.size()) && i < 4; ++i) {
    const QRect rect(left + i * kButtonPitch, buttonsTop, kButtonWidth, kButtonHeight);
    if (!m_buttons[size_t(i)]) {
      const int id = ids[size_t(i)];
      auto* button = new QPushButton(ToQString(ButtonCaption(id)), this);
      SetControlId(button, id);
      button->setFont(font());
      button->setAutoDefault(false);
      // The first button is the default, the second with MB_DEFBUTTON2.
      if (i == ((m_style & MB_DEFBUTTON2) ? 1 : 0)) button->setDefault(true);
      connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
      m_buttons[size_t(i)] = button;
      m_buttonIds[size_t(i)] = id;
      button->show();
    }
    m_buttons[size_t(i)]->setGeometry(rect);
  }
  if (m_hasIcon) DrawIcon();
}

void CMessageBox::DrawIcon() {
  const QImage image = MaskedImage(DibToQImage(m_icon.bitmap), DibToQImage(m_mask.bitmap));
  if (image.isNull()) return;
  m_iconCtrl->setPixmap(QPixmap::fromImage(image.scaled(m_iconCtrl->size())));
}

QPushButton* CMessageBox::GetButton(int index) const {
  return index >= 0 && index < 4 ? m_buttons[size_t(index)] : nullptr;
}

int CMessageBox::GetButtonId(int index) const {
  return index >= 0 && index < 4 ? m_buttonIds[size_t(index)] : 0;
}

void CMessageBox::EnableOwner() {
  if ((m_style & MB_OWN_OPTIONS) && m_owner && m_ownerDisabled) {
    m_ownerDisabled = false;
    if (!m_modal) setWindowModality(Qt::NonModal);
  }
}

void CMessageBox::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  // Centre on the owner (or the screen) and bring to the top.
  QRect area;
  if (QWidget* p = parentWidget(); p && p->isVisible())
    area = QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
  else if (QScreen* s = screen())
    area = s->availableGeometry();
  if (area.isValid()) {
    // Within the screen, whatever the owner's size and place: a box wider
    // than its owner never runs off the screen's edge.
    QPoint at = area.center() - QPoint(width() / 2, height() / 2);
    if (const QRect screen = AvailableArea(this); screen.isValid()) {
      const QSize outer = frameGeometry().size().expandedTo(size());
      at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - outer.width())));
      at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - outer.height())));
    }
    move(at);
  }
  // A modeless box (an alarm, a warning) shown while a modal window is up
  // opens below it without taking the keys: the dialog the user is in keeps
  // the top and its buttons. The window manager is told so too (no
  // activation on the map), else it raises and focuses the box once mapped.
  const bool underModal = !m_modal && CModelessBoxes::OpensUnderModal(this);
  setAttribute(Qt::WA_ShowWithoutActivating, underModal);
  if (underModal) return;
  raise();
  activateWindow();
}

void CMessageBox::OnButton(int id) {
  if (id == IDHELP) return;  // the help pages have no page for message boxes
  if (m_closeMessage && m_owner)
    m_owner->PostMessage(m_closeMessage, MAKEWPARAM(id, m_closeMessage),
                         MAKELPARAM(0, m_closeMessage));
  EnableOwner();
  if (m_modal)
    EndDialog(id);
  else
    hide();
}

void CMessageBox::closeEvent(QCloseEvent* event) {
  EnableOwner();
  const int result = CloseBoxResult(m_style);
  if (m_closeMessage && m_owner && result)
    m_owner->PostMessage(m_closeMessage, MAKEWPARAM(result, m_closeMessage), 0);
  if (m_modal) {
    // A modal box closed by its close box answers as the set's cancel button.
    EndDialog(result ? result : IDCANCEL);
  } else {
    hide();
  }
  event->ignore();
}

void CMessageBox::reject() {
  // Escape acts as the close box.
  QCloseEvent event;
  closeEvent(&event);
}

void CMessageBox::paintEvent(QPaintEvent* event) { CDialog::paintEvent(event); }

int CMessageBox::DoModal() {
  m_modal = true;
  OnInitDialog();
  if ((m_style & MB_OWN_OPTIONS) && m_owner && WidgetOf(m_owner) && WidgetOf(m_owner)->isEnabled())
    m_ownerDisabled = true;
  return exec();
}

bool CMessageBox::CreateModeless(CWnd* owner, const std::string& caption, const std::string& text,
                                 unsigned style, uint32_t closeMessage) {
  m_owner = owner;
  m_caption = caption;
  m_text = text;
  m_style = style;
  m_closeMessage = closeMessage;
  m_modal = false;
  if (QWidget* w = WidgetOf(owner); w && w != parentWidget()) setParent(w, windowFlags());
  setModal(false);
  OnInitDialog();
  if ((m_style & MB_OWN_OPTIONS) && owner && WidgetOf(owner) && WidgetOf(owner)->isEnabled()) {
    // The owner takes no input while the box is up: the box is modal to it
    // while the caller goes on.
    setWindowModality(Qt::WindowModal);
    m_ownerDisabled = true;
  }
  CModelessBoxes::Add(this);
  show();
  // Below a modal window that is up, and owned as the boxes are.
  CModelessBoxes::KeepModalAboveBoxes();
  return true;
}

void CMessageBox::UpdateMessage(const char* caption, const char* text) {
  const bool same = (!caption || m_caption == caption) && (!text || m_text == text);
  if (caption) m_caption = caption;
  if (text) m_text = text;
  if (!m_initialised) return;
  // The same message again (an alarm that still holds, at each fix) is not
  // laid out again; it sounds as ever.
  if (!same) {
    LayoutControls();
    setWindowTitle(ToQString(m_caption));
    m_textCtrl->setText(ToQString(m_text));
  }
  Beep();
}

// ---------------------------------------------------------------------------

int DoMessageBox(const std::string& caption, const std::string& text, CWnd* parent,
                 unsigned style) {
  if (!parent) parent = MainWindow();
  CMessageBox box(parent, caption, text, style);
  return box.DoModal();
}

int ErrorMessageBox(const std::string& text, CWnd* parent, unsigned style) {
  return DoMessageBox(controls::LoadControlsString(25808), text, parent, style);
}

int WarningMessageBox(const std::string& text, CWnd* parent, unsigned style) {
  return DoMessageBox(controls::LoadControlsString(25842), text, parent, style);
}

int AppMessageBox(const std::string& text, CWnd* parent, unsigned style) {
  return DoMessageBox(GetAppTitle(), text, parent, style);
}

int AppYesNoBox(const std::string& text, CWnd* parent, unsigned style) {
  return AppMessageBox(text, parent, style | 4u);
}

int AppYesNoCancelBox(const std::string& text, CWnd* parent, unsigned style) {
  return AppMessageBox(text, parent, style | 3u);
}

int AskSaveChanges(const std::string& name, CWnd* parent) {
  std::string format;
  if (!LoadResString(63554, &format) || format.empty()) format = "Save changes to %s?";
  return AppYesNoCancelBox(Format(format.c_str(), name.c_str()), parent, 0x300020u);
}

void ReportFileError(int code, const std::string& path, CWnd* parent) {
  FileErrorMessage(code, path, WidgetOf(parent));
}

std::string GenericErrorText(int code) {
  return Format("The operation failed (error code %d).", code);
}

void ReportErrorCode(int code, CWnd* parent) {
  const std::string text = (code == 0 || code == -1 || code == -10)
                               ? controls::LoadControlsString(25833)
                               : GenericErrorText(code);
  DoMessageBox(GetAppTitle(), text, parent, MB_ICONHAND);
}

void ReportThreadStartError(int code, CWnd* parent) {
  (void)g_registered;
  ErrorMessageBox(code == -7 ? LoadResString(64155) : GenericErrorText(code), parent, MB_ICONHAND);
}
