/*
 * Supplies the read-out windows of the instrument devices through a table of six creation
 * functions. Each function builds one window type, hands it its data where it has any, and returns
 * it as a CInstrumentWindow. A static object registers the table when the library loads, so no
 * start-up call is needed.
 */
#include "instruments/ui/OrukWindows.h"

#include "instruments/ui/AlphaAis.h"
#include "instruments/ui/AlphaGps.h"
#include "instruments/ui/AlphaGyro.h"
#include "instruments/ui/AlphaMru.h"
#include "instruments/ui/AlphaUsbl.h"

namespace {

QWidget* WidgetOf(CWnd* parent) { return parent ? parent->GetWidget() : nullptr; }

CInstrumentWindow* CreateAlphaAis(CWnd* parent, CAis* ais) {
  auto* w = new CAlphaAis(WidgetOf(parent));
  w->SetData(ais);
  w->Create(WidgetOf(parent));
  return w;
}

CInstrumentWindow* CreateAlphaGps(CWnd* parent) {
  auto* w = new CAlphaGps(WidgetOf(parent));
  w->Create(WidgetOf(parent));
  return w;
}

CInstrumentWindow* CreateAlphaGyro(CWnd* parent, const char* title, double* heading, int* dataValid,
                                   double* correction, double* convergence) {
  auto* w = new CAlphaGyro(WidgetOf(parent));
  // Without a heading the window gets no data pointers at all, but the title still reaches it
  // through Create below.
  if (heading) w->SetData(title, heading, dataValid, correction, convergence);
  w->Create(WidgetOf(parent), 0, title);
  return w;
}

CInstrumentWindow* CreateGyroDisplay(CWnd* parent, const char* title, double* heading,
                                     int* dataValid) {
  auto* w = new COrukCompass(WidgetOf(parent));
  w->m_WindowName = title ? title : "";
  w->SetData(heading, dataValid);
  w->Create(WidgetOf(parent), 0, title);
  return w;
}

CInstrumentWindow* CreateAlphaMru() {
  // Passes no parent and calls no Create, unlike the functions above; the caller receives the
  // window and decides its fate.
  auto* w = new CAlphaMru;
  w->SetDisplayData();
  return w;
}

CInstrumentWindow* CreateAlphaUsbl() {
  auto* w = new CAlphaUsbl;
  w->SetDisplayData();
  return w;
}

// The entries are matched to the members by position. CreateAlphaMru and CreateAlphaUsbl have the
// same signature, so the compiler would not notice if they were swapped.
const tagInstrumentWindowFactory kFactory{CreateAlphaAis,    CreateAlphaGps, CreateAlphaGyro,
                                          CreateGyroDisplay, CreateAlphaMru, CreateAlphaUsbl};

struct Installer {
  Installer() { InstallOrukWindows(); }
} g_installer;

}  // namespace

void InstallOrukWindows() { SetInstrumentWindowFactory(&kFactory); }
