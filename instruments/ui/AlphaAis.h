#pragma once
// CAlphaAis: the text read-out of the AIS decoder. It shows one target, the
// active one (or the first while none is active), from a working copy taken
// at each refresh; Page Up and Page Down step the active target.
#include <string>

#include "controls/AlphaWnd.h"
#include "instruments/Ais.h"
#include "instruments/InstrumentWindow.h"

class CAlphaAis : public CAlphaWnd, public CInstrumentWindow {
  Q_OBJECT
 public:
  static const char* const m_AisOptions[];

  explicit CAlphaAis(QWidget* parent = nullptr);
  ~CAlphaAis() override;

  // Binds the window to the decoder and builds its rows.
  void SetData(CAis* ais);
  // Refreshes the working target from the decoder; returns 0.
  intptr_t OnPaintWindow(uintptr_t wParam, intptr_t lParam) override;
  // Page Up (VK_PRIOR) and Page Down (VK_NEXT) step the active target.
  void OnKeyDown(unsigned key);
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }

  const CAisTarget& GetShownTarget() const { return m_target; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum { kTexts = 20, kTextLength = 64 };
  void Refresh();
  void CopyTexts();

  CAis* m_pAis = nullptr;
  CAisTarget m_target;
  std::string m_update;
  // The texts the rows point at (fixed buffers, so the rows' pointers stay
  // valid while the texts change).
  char m_text[kTexts][kTextLength] = {};
};
