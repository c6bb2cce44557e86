#pragma once
// The window layer of the instrument devices: installs the factory through
// which CAis and COruk create their read-out windows (done when the library
// loads; InstallOrukWindows may be called again at no cost), and the compass
// rose the heading devices own.
#include "controls/AlphaWnd.h"
#include "instruments/InstrumentWindow.h"

class COrukCompass : public CGyroDisplay, public CInstrumentWindow {
  Q_OBJECT
 public:
  explicit COrukCompass(QWidget* parent = nullptr) : CGyroDisplay(parent) {}
  void UpdateDisplay() override { CMyFrameWnd::UpdateDisplay(); }
};

void InstallOrukWindows();
