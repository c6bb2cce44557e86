#pragma once
// CAlphaUsbl: the text read-out of an acoustic positioning system:
// transponder code, X, Y, Z and the vessel's attitude.
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class CAlphaUsbl : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_UsblOptions[];

  explicit CAlphaUsbl(QWidget* parent = nullptr);
  void SetData(int* code, double* x, double* y, double* z, double* heading, double* pitch,
               double* roll, double* heave, int* dataValid);
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }
  void CreateUnder(CWnd* parent) override { Create(parent ? parent->GetWidget() : nullptr); }
  int GetTotalRows() const override;
  void DrawTable(CDC* dc, const CRect& rect) const override { DrawWindow(dc, rect); }
};
