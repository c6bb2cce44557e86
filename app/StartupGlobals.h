#pragma once
// The program-wide objects that exist before any window: the branding object,
// the geodesy object (foundation's g_pGeodesy), the magnetic variation model,
// the chart catalogue (made by the main frame's start-up), the sailing method
// and the program options' start values.
//
// Threads: user-interface thread only, before and after the event loop.
#include <functional>
#include <string>

class CClientBase;
class CGTIFFChartCatalogue;
class CMagVar;

// The branding object; null when it could not be created. Defined here, once
// for the program; libraries never read it (the program hands them what they
// need through their hooks).
inline CClientBase* g_pClient = nullptr;
// The chart catalogue; null until the main frame's start-up makes it.
extern CGTIFFChartCatalogue* g_pChartCatalogue;
// The magnetic variation model.
CMagVar& GetMagVar();

struct tagStartupFactories {
  // Makes the branding object (the program's: the branding library's class).
  std::function<CClientBase*()> makeClient;
  // Makes the geodesy selection: returns the result of selecting WGS 84 on
  // the object it made (tests put a failing one in); empty: a CGeodesy.
  std::function<int(class CGeodesy*)> selectEllipsoid;
  // Told every step by name, in order (tests).
  std::function<void(const std::string&)> trace;
};

// Start-up globals step: prefix emptied, sailing method rhumb line, branding
// object (the console's second-GPS question is answered from it), geodesy
// object on WGS 84 and, only then, the program options' start values; the
// magnetic variation model is loaded in every case. Returns 1 when the
// geodesy object exists on WGS 84, else 0.
int CreateStartupGlobals(const tagStartupFactories& factories);
// Frees the chart catalogue (written back when modified), the geodesy object
// and, last, the branding object (the console's question removed first).
void FreeStartupGlobals(const std::function<void(const std::string&)>& trace = {});

// The first three characters of "Settings"/"Install Path", filled by the
// settings loader.
extern std::string g_strInstallPathPrefix;
