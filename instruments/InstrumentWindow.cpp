#include "instruments/InstrumentWindow.h"

namespace {
const tagInstrumentWindowFactory* g_factory = nullptr;
}

CInstrumentWindow::~CInstrumentWindow() {
  if (m_ownerSlot && *m_ownerSlot == this) *m_ownerSlot = nullptr;
}

void DestroyInstrumentWindow(CInstrumentWindow** slot) {
  if (!slot || !*slot) return;
  CInstrumentWindow* window = *slot;
  *slot = nullptr;
  delete window;
}

const tagInstrumentWindowFactory* SetInstrumentWindowFactory(const tagInstrumentWindowFactory* f) {
  const tagInstrumentWindowFactory* old = g_factory;
  g_factory = f;
  return old;
}

const tagInstrumentWindowFactory* GetInstrumentWindowFactory() { return g_factory; }
