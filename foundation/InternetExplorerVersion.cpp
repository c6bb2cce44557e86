/*
 * Reports failure with zeroed outputs, writing nothing when one is null.
 */
#include "foundation/InternetExplorerVersion.h"

long GetInternetExplorerVersion(int* major, int* minor, int* build) {
  if (!major || !minor || !build) return E_INVALIDARG;
  *major = *minor = *build = 0;
  return E_FAIL;
}
