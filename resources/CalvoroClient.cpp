/*
 * Supplies the branding texts, switches and icon handle of the library. The string table is
 * registered under the library's module name during static initialisation, and the text methods
 * then fetch strings by number through the resource chain, so a program string with the same
 * number replaces the library's. The version text also depends on the module's version record,
 * which may be absent. The methods keep no state of their own.
 */
#include "resources/CalvoroClient.h"

#include "platform/core/Resources.h"
#include "platform/core/Text.h"
#include "platform/core/VersionRecord.h"

namespace {

// The library's string table. Texts the program holds itself (63447, 63448)
// are shown from the program's table, which the chain searches first.
const StringTableEntry kStrings[] = {
    {IDS_CALVORO_DOC_TEMPLATE, "\nCalvoro\nCalvoro\n\n\nCalvoro.Document\nCalvoro Document"},
    {IDS_CALVORO_APP_TITLE, "ZARN"},
    {IDS_CALVORO_NAV_WARNING, "Display the navigational warning\nDisplay the navigational warning"},
    {IDS_CALVORO_TOGGLE_WRECKS, "Toggle Wrecks\nToggle Wrecks"},
    {IDS_SPLASH_VERSION, "Version:"},
    {IDS_TERMS_HEADING, "Read this before you go on"},
    {IDS_TERMS_AID,
     "ZARN introduces you to electronic navigation. It is an aid to navigation only and does not "
     "replace "
     "official charts, publications and a proper lookout."},
    {IDS_TERMS_LIABILITY_1,
     "The software and the chart data are supplied as they are. The maker gives no warranty that "
     "they are "
     "complete, correct or fit for any purpose."},
    {IDS_TERMS_LIABILITY_2,
     "The maker is not liable for any loss, damage or injury that arises from the use of this "
     "product, "
     "however caused."},
    {IDS_TERMS_HYDRO_1,
     "Some chart data in this product derive from material of hydrographic offices, used with "
     "their "
     "permission."},
    {IDS_TERMS_HYDRO_2,
     "The hydrographic offices have not checked the data in this product and accept no "
     "responsibility for "
     "their accuracy."},
    {IDS_SPLASH_CHART_DATA, "Chart data derive in part from material of hydrographic offices.\n\n"},
    {IDS_SPLASH_COPY_CHARTS, "The charts must not be copied or passed on."},
    {IDS_SPLASH_COPY_SOFTWARE, "The software must not be copied except as its licence allows.\n"},
};
// Only the side effect of the call matters, hence the unused constant. C++ does not order
// initialisation between source files, so a static initialiser elsewhere may look strings up
// before this has run.
[[maybe_unused]] const bool kStringsRegistered = resources::RegisterStringTable(
    kCalvoroModule, kStrings, sizeof(kStrings) / sizeof(kStrings[0]));

}  // namespace

// Null fields become empty strings, since a std::string must not be built from a null pointer.
// Without a record the label still appears, giving "\nVersion: \n".
std::string FormatSplashVersionText(const VersionRecord* record) {
  std::string product, version, legal;
  if (record) {
    product = record->product ? record->product : "";
    legal = record->copyright ? record->copyright : "";
    version = Format("%d.%d.%d.%d", int(record->version[0]), int(record->version[1]),
                     int(record->version[2]), int(record->version[3]));
    if (record->prerelease) version += " (BETA)";
  }
  const std::string label = LoadResString(IDS_SPLASH_VERSION);
  return Format("%s\n%s %s\n%s", product.c_str(), label.c_str(), version.c_str(), legal.c_str());
}

namespace Quorvane::Calvoro {

std::string CCalvoroClient::GetModuleHandleA() const { return kCalvoroModule; }

std::string CCalvoroClient::GetSplashVersionText() const {
  // The record is looked up on each call, so one registered after start-up is picked up; a null
  // result is passed on.
  return FormatSplashVersionText(FindVersionRecord(kCalvoroModule));
}

std::string CCalvoroClient::GetSplashBodyText() const {
  // Only the middle text lacks a line break of its own. The first ends in two and the last in one,
  // so adding more here would open gaps.
  return LoadResString(IDS_SPLASH_CHART_DATA) + LoadResString(IDS_SPLASH_COPY_CHARTS) + "\n" +
         LoadResString(IDS_SPLASH_COPY_SOFTWARE);
}

std::string CCalvoroClient::GetTermsAndConditionsText() const {
  // None of the library's terms strings contains a line break, so each gets one here, the last
  // included.
  std::string text;
  text += LoadResString(IDS_TERMS_AID) + "\n";
  // The heading stands on a line of its own.
  text += LoadResString(IDS_TERMS_HEADING) + "\n";
  text += LoadResString(IDS_TERMS_LIABILITY_1) + "\n";
  text += LoadResString(IDS_TERMS_LIABILITY_2) + "\n";
  text += LoadResString(IDS_TERMS_HYDRO_1) + "\n";
  text += LoadResString(IDS_TERMS_HYDRO_2) + "\n";
  return text;
}

std::string CCalvoroClient::GetLogoFileName() const { return "QuorvaneLogo"; }

IconHandle CCalvoroClient::GetDefaultIconHandle() const {
  // This names a module and a number, not a loaded picture; LoadIconHandle turns it into an icon.
  return IconHandle{kCalvoroModule, IDI_CALVORO_MAIN};
}

bool CCalvoroClient::Include2ndGps() const { return true; }
bool CCalvoroClient::IncludeChartImport() const { return true; }
// The number is ignored: zero, negative and large values all give an empty string.
std::string CCalvoroClient::GenInfoMenuItemText(int) const { return std::string(); }
std::string CCalvoroClient::GenInfoFileName(int) const { return std::string(); }

}  // namespace Quorvane::Calvoro
