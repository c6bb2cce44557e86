#pragma once
// The progress callback of the long chart operations (copying, transforming
// and installing charts): the chart library's exported callbacks have this
// form, and the chart installation reports through it.
#include <cstdint>

class CWnd;

// Progress of a long chart operation: start, step, end (any other value).
enum enumProgressMode : int32_t {
  PROGRESS_START = 0,
  PROGRESS_STEP = 1,
  PROGRESS_END = 2,
};

// (text, position, maximum, mode, parent window) -> 1, or -1 when the
// progress window cannot be created.
using ChartProgressFunction = int (*)(const char* text, int position, int maximum,
                                      enumProgressMode mode, CWnd* parent);
