#pragma once
// The country table of the flag pictures, shared by the flag controls, the
// wreck records and the tidal ports: code 0 is the unknown country, codes
// 1..96 name a flag, with the country's name and its nationality word.
constexpr int kFlagCountryCount = 96;

// Names and nationality words by country code (0..kFlagCountryCount).
extern const char* const kFlagCountryNames[kFlagCountryCount + 1];
extern const char* const kFlagNationalities[kFlagCountryCount + 1];
