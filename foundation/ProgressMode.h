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
// progress window cannot be created. A step returns 0 once the user has
// cancelled the operation (the window's Cancel, or the end of the session),
// and every later step returns 0 too: the caller stops after the item in
// hand, ends the progress (any other mode) and tells the user it was
// cancelled. A callback without a Cancel always returns 1.
using ChartProgressFunction = int (*)(const char* text, int position, int maximum,
                                      enumProgressMode mode, CWnd* parent);
