#pragma once
// A chart window: one document, its child frame and its view, made together
// by the chart window template (resource 129).
#include <memory>

#include "app/ui/ChartViewHost.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/ZARNDoc.h"
#include "app/ui/ZARNView.h"
#include "platform/qt/DocTemplate.h"

// The chart window template: the document, child frame and view of each chart
// window it makes are handed the host, which outlives them (the main frame
// closes its chart windows before it goes; a test closes them before its
// host).
inline std::unique_ptr<CMultiDocTemplate> MakeChartTemplate(CChartViewHost& host) {
  return std::make_unique<CMultiDocTemplate>(
      129, [&host] { return new CZARNDoc(host); }, [&host] { return new CChildFrame(host); },
      [&host] { return new CZARNView(host); });
}
