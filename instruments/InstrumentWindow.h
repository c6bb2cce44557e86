#pragma once
// The windows of the instrument devices as the devices see them. A device
// owns its read-out windows through CInstrumentWindow pointers and asks them
// to redraw; the windows themselves (Qt) live in instruments/ui, which
// installs the factory below when the library loads. Without a factory (core
// tests, programs without windows) the devices create no windows.
//
// A window that goes away on its own (its parent window was destroyed first)
// clears the device's pointer to it, so a device never keeps a dangling
// window.
//
// Threads: window thread only.

#include "platform/core/DC.h"

class CWnd;
class CAis;
class COruk;

class CInstrumentWindow {
 public:
  CInstrumentWindow() = default;
  CInstrumentWindow(const CInstrumentWindow&) = delete;
  CInstrumentWindow& operator=(const CInstrumentWindow&) = delete;
  virtual ~CInstrumentWindow();

  // Asks the window to redraw from its bound values.
  virtual void UpdateDisplay() = 0;
  // Creates (shows) a window made without a parent under the parent.
  virtual void CreateUnder(CWnd* parent) { (void)parent; }
  // The number of table rows the window lays out (0 for a graphic).
  virtual int GetTotalRows() const { return 0; }
  // Draws the window's table into a rectangle of a drawing context (a
  // window without a table draws nothing).
  virtual void DrawTable(CDC* dc, const CRect& rect) const {
    (void)dc;
    (void)rect;
  }

  // Binds the window to the device's pointer that owns it; the pointer is
  // cleared when the window is destroyed.
  void SetOwnerSlot(CInstrumentWindow** slot) { m_ownerSlot = slot; }

 private:
  CInstrumentWindow** m_ownerSlot = nullptr;
};

// Deletes the window a slot holds and clears the slot.
void DestroyInstrumentWindow(CInstrumentWindow** slot);

// What the window layer makes. Each returns an owned window created under
// the parent, or null.
struct tagInstrumentWindowFactory {
  // The AIS read-out bound to the decoder.
  CInstrumentWindow* (*createAlphaAis)(CWnd* parent, CAis* ais) = nullptr;
  // The GPS read-out (no rows).
  CInstrumentWindow* (*createAlphaGps)(CWnd* parent) = nullptr;
  // The gyro read-out: with a title and a raw heading it shows that heading
  // with the validity flag and the optional correction and convergence;
  // with a null heading it has no rows.
  CInstrumentWindow* (*createAlphaGyro)(CWnd* parent, const char* title, double* heading,
                                        int* dataValid, double* correction,
                                        double* convergence) = nullptr;
  // The compass rose showing the heading (may be null) with the validity
  // flag.
  CInstrumentWindow* (*createGyroDisplay)(CWnd* parent, const char* title, double* heading,
                                          int* dataValid) = nullptr;
  // The motion sensor and acoustic positioning read-outs, made without
  // rows and not yet shown (CreateUnder shows them).
  CInstrumentWindow* (*createAlphaMru)() = nullptr;
  CInstrumentWindow* (*createAlphaUsbl)() = nullptr;
};

// Installs the factory (null removes it); returns the previous one.
const tagInstrumentWindowFactory* SetInstrumentWindowFactory(const tagInstrumentWindowFactory* f);
const tagInstrumentWindowFactory* GetInstrumentWindowFactory();
