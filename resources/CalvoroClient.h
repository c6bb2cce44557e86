#pragma once
// The branding library of this edition: the branding object and the texts of
// its string table. The library's resources (tool bars, pictures, icons,
// document strings, the application title) join the resource chain when the
// library is loaded, after the program's own.
#include <string>

#include "foundation/ClientBase.h"

struct VersionRecord;

// The library's name in the resource chain.
constexpr const char* kCalvoroModule = "CalvoroClient";

// String and resource numbers.
constexpr int IDS_CALVORO_DOC_TEMPLATE = 129;
constexpr int IDS_CALVORO_APP_TITLE = 57344;
constexpr int IDS_CALVORO_NAV_WARNING = 32920;
constexpr int IDS_CALVORO_TOGGLE_WRECKS = 32953;
constexpr int IDS_SPLASH_VERSION = 63447;
constexpr int IDS_TERMS_HEADING = 63448;
constexpr int IDS_TERMS_AID = 64351;
constexpr int IDS_TERMS_LIABILITY_1 = 64353;
constexpr int IDS_TERMS_LIABILITY_2 = 64354;
constexpr int IDS_TERMS_HYDRO_1 = 64355;
constexpr int IDS_TERMS_HYDRO_2 = 64356;
constexpr int IDS_SPLASH_CHART_DATA = 65361;
constexpr int IDS_SPLASH_COPY_CHARTS = 65362;
constexpr int IDS_SPLASH_COPY_SOFTWARE = 65363;
constexpr int IDI_CALVORO_MAIN = 101;
constexpr int IDI_CALVORO_DOC = 129;
constexpr const char* IDB_SPLASH_BITMAP = "IDB_SPLASH_BITMAP";

namespace Quorvane::Calvoro {

class CCalvoroClient : public CClientBase {
 public:
  CCalvoroClient() = default;
  CCalvoroClient(const CCalvoroClient&) {}
  CCalvoroClient& operator=(const CCalvoroClient&) { return *this; }
  ~CCalvoroClient() override = default;

  std::string GetModuleHandleA() const override;
  std::string GetSplashVersionText() const override;
  std::string GetSplashBodyText() const override;
  std::string GetTermsAndConditionsText() const override;
  std::string GetLogoFileName() const override;
  IconHandle GetDefaultIconHandle() const override;
  bool Include2ndGps() const override;
  bool IncludeChartImport() const override;
  std::string GenInfoMenuItemText(int n) const override;
  std::string GenInfoFileName(int n) const override;
};

}  // namespace Quorvane::Calvoro

// The splash version text for a version record (null: no record):
// "<product>\n<Version:> <version>\n<legal notice>", the version as four dotted
// numbers with " (BETA)" for a pre-release.
std::string FormatSplashVersionText(const VersionRecord* record);
