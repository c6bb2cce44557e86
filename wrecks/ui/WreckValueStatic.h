#pragma once
// The value boxes of the wreck property pages: CWreckValueStatic shows one
// value of a record in a sunken frame on a white background that dims with
// the twilight and night palettes; ShowWreckValue fills one box and shows or
// hides it together with its caption, so that a page shows only what the
// record holds (the layouts close up around what is hidden).
#include <QLabel>

#include "platform/core/Colour.h"

class CWreckValueStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CWreckValueStatic(QWidget* parent = nullptr, int id = 0);
  // The background the box paints now: white through the current palette.
  static COLORREF BackgroundColour();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A non-empty text is shown with one blank in front (unless it already
// begins with one) and the box and its caption (when given) are shown:
// true. An empty or null text hides the box, then the caption: false.
bool ShowWreckValue(CWreckValueStatic* value, const char* text, QWidget* caption = nullptr);
bool ShowWreckValue(CWreckValueStatic* value, const std::string& text, QWidget* caption = nullptr);
