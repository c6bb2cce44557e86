#pragma once
// The branding object of an edition: the splash and terms texts, the logo
// name, the window icon, feature switches and the general-information pages.
// The program makes one at start-up and frees it last at exit; the about box
// receives it as a pointer to a constant CClientBase.
#include <string>

// A picture resource of a module: the icon "handle" the branding object
// hands out, resolved by the window layer (module name, resource number).
struct IconHandle {
  std::string module;
  int resource = 0;
};

class CClientBase {
 public:
  virtual ~CClientBase() = default;
  // The module that holds the branding resources (tool bar pictures, splash
  // picture, icons): its name in the resource chain.
  virtual std::string GetModuleHandleA() const = 0;
  virtual std::string GetSplashVersionText() const = 0;
  virtual std::string GetSplashBodyText() const = 0;
  virtual std::string GetTermsAndConditionsText() const = 0;
  virtual std::string GetLogoFileName() const = 0;
  virtual IconHandle GetDefaultIconHandle() const = 0;
  virtual bool Include2ndGps() const = 0;
  virtual bool IncludeChartImport() const = 0;
  virtual std::string GenInfoMenuItemText(int n) const = 0;
  virtual std::string GenInfoFileName(int n) const = 0;
};
