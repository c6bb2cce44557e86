/*
 * Sets up the objects the whole program shares and takes them down again. A failed branding or
 * geodesy step does not stop the start, so later code can meet a null g_pClient or g_pGeodesy; the
 * return value speaks for the geodesy step alone. FreeStartupGlobals works on the same pointers
 * and copes with a start that only partly succeeded.
 */
#include "app/StartupGlobals.h"

#include <new>

#include "console/ConsoleOptions.h"
#include "foundation/ChartCatalogue.h"
#include "foundation/ClientBase.h"
#include "foundation/Geodesy.h"
#include "foundation/MagVar.h"
#include "foundation/ProgramOptions.h"

CGTIFFChartCatalogue* g_pChartCatalogue = nullptr;
std::string g_strInstallPathPrefix;

// One model for the whole program: the one the start loads is the one every
// magnetic or compass bearing is worked out with.
CMagVar& GetMagVar() { return GetAppMagVar(); }

namespace {
void Trace(const tagStartupFactories& f, const char* step) {
  if (f.trace) f.trace(step);
}
}  // namespace

int CreateStartupGlobals(const tagStartupFactories& factories) {
  g_strInstallPathPrefix.clear();
  g_nSailingMethod = RHUMB_LINE;
  Trace(factories, "sailing method");

  g_pClient = factories.makeClient ? factories.makeClient() : nullptr;
  Trace(factories, g_pClient ? "branding" : "branding failed");
  // The console asks the branding object whether there is a second GPS.
  SetConsoleInclude2ndGpsFunction([] { return g_pClient && g_pClient->Include2ndGps(); });

  int result = 0;
  g_pGeodesy = new (std::nothrow) CGeodesy();
  if (g_pGeodesy) {
    // Only a result of exactly 1 counts as selected. On another value the object stays allocated
    // in g_pGeodesy, the options keep their values, and FreeStartupGlobals still deletes it.
    const int selected = factories.selectEllipsoid ? factories.selectEllipsoid(g_pGeodesy)
                                                   : g_pGeodesy->SetEllipsoid(0);
    Trace(factories, selected == 1 ? "geodesy WGS 84" : "geodesy without ellipsoid");
    if (selected == 1) {
      SetInitialProgramOptions(&g_ProgramOptions);
      Trace(factories, "program options");
      result = 1;
    }
  } else {
    Trace(factories, "geodesy failed");
  }

  GetMagVar().Load();
  Trace(factories, "magnetic variation");
  g_pChartCatalogue = nullptr;
  return result;
}

// Each pointer is set to null after its delete, so a second call deletes and traces nothing.
void FreeStartupGlobals(const std::function<void(const std::string&)>& trace) {
  if (g_pChartCatalogue) {
    delete g_pChartCatalogue;
    g_pChartCatalogue = nullptr;
    if (trace) trace("catalogue");
  }
  if (g_pGeodesy) {
    delete g_pGeodesy;
    g_pGeodesy = nullptr;
    if (trace) trace("geodesy");
  }
  SetConsoleInclude2ndGpsFunction({});
  if (g_pClient) {
    delete g_pClient;
    g_pClient = nullptr;
    if (trace) trace("branding");
  }
}
