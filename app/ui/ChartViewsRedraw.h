#pragma once
// The redraws of every chart view of every chart window, for the code that
// changes what they show (the frame, the commands, the tools). The main
// frame carries them out (MainFrame.cpp).
//
// Threads: user-interface thread only.

// Redraws every chart view of every chart window now.
void UpdateAllChartViews();
// What changes without the user's hand (a fix, a timer, a worker's message)
// asks for the chart views to be redrawn through the frame's gather, so the
// views are painted at most once for all that asked within its interval.
// Nothing without a frame.
void RequestAllChartViewsRedraw();
