#pragma once
// The version of the desktop's web component. There is none on Linux: the
// outs are zeroed and E_FAIL returned; E_INVALIDARG for a null out.

// Result codes.
constexpr long S_OK = 0;
constexpr long E_FAIL = static_cast<long>(0x80004005L);
constexpr long E_INVALIDARG = static_cast<long>(0x80070057L);

long GetInternetExplorerVersion(int* major, int* minor, int* build);
