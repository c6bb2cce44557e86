#pragma once
// CAlphaEchosounder: the text read-out of an echosounder: depths of one or
// two frequencies, draught and tidal height, with a scrolling plot of the
// depths or the tidal height.
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class CAlphaEchosounder : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_Labels[];

  explicit CAlphaEchosounder(QWidget* parent = nullptr);
  // Each value may be null; a second frequency labels the first "FQ1".
  void SetData(double* depth, double* depth2, double* draught, double* tidalHeight, int* dataValid);
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }
};
