#pragma once
// The exported progress callbacks of the long chart operations (copying
// charts, building the transform list, transforming, installing a folio).
// Each kind has its own modeless progress window, so two kinds may run at
// once. Mode start creates and shows the window, step moves it (and lets
// the user interface run for a tenth of a second), any other mode closes it.
// A null or empty text shows the kind's default text. 1, or -1 when the
// window cannot be created.
//
// The window has a Cancel button (Escape and its close box cancel too), and
// from start to close the end of the session cancels it as well
// (CSessionEndTask): from then on every step returns 0 without moving the
// bar, and the caller stops after the item in hand and closes the window.
// Threads: window thread only.
#include "chartframework/ChartLookup.h"

class CModelessProgressBar;

int ChartCopyProgress(const char* text, int position, int maximum, enumProgressMode mode,
                      CWnd* parent);
int BuildTransformListProgress(const char* text, int position, int maximum, enumProgressMode mode,
                               CWnd* parent);
int TransformProgress(const char* text, int position, int maximum, enumProgressMode mode,
                      CWnd* parent);
int ChartInstallProgress(const char* text, int position, int maximum, enumProgressMode mode,
                         CWnd* parent);

// The window a callback shows now (null when none); for tests.
CModelessProgressBar* GetChartProgressBar(ChartProgressFunction callback);
