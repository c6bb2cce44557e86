#include "wrecks/ui/WreckValueStatic.h"

#include <QPainter>
#include <string>

#include "foundation/ColourPalette.h"
#include "platform/qt/QtDC.h"

CWreckValueStatic::CWreckValueStatic(QWidget* parent, int id) : QLabel(parent) {
  if (id != 0) setObjectName(QString::number(id));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The box fills its own background; the dialog's colour never shows.
  setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

COLORREF CWreckValueStatic::BackgroundColour() { return MapPaletteColour(0xFFFFFF); }

void CWreckValueStatic::paintEvent(QPaintEvent* event) {
  // Taken afresh on every repaint, so a palette change shows at the next
  // repaint without the box being told.
  {
    QPainter painter(this);
    painter.fillRect(contentsRect(), CQtDC::ToQColor(BackgroundColour()));
  }
  QLabel::paintEvent(event);
}

bool ShowWreckValue(CWreckValueStatic* value, const char* text, QWidget* caption) {
  if (text != nullptr && text[0] != '\0') {
    if (caption) caption->setVisible(true);
    value->setVisible(true);
    const std::string shown = text[0] == ' ' ? std::string(text) : " " + std::string(text);
    value->setText(QString::fromStdString(shown));
    return true;
  }
  value->setVisible(false);
  if (caption) caption->setVisible(false);
  return false;
}

bool ShowWreckValue(CWreckValueStatic* value, const std::string& text, QWidget* caption) {
  return ShowWreckValue(value, text.c_str(), caption);
}
