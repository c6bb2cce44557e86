#pragma once
// CAlphaMru: the text read-out of a motion sensor: heading, pitch and roll.
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class CAlphaMru : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_Options[];

  explicit CAlphaMru(QWidget* parent = nullptr);
  // Each value may be null.
  void SetData(const char* subtitle, double* heading, double* pitch, double* roll, int* dataValid);
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }
  void CreateUnder(CWnd* parent) override { Create(parent ? parent->GetWidget() : nullptr); }
  int GetTotalRows() const override;
  void DrawTable(CDC* dc, const CRect& rect) const override { DrawWindow(dc, rect); }
};
