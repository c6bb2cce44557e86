// DEVN.DAT deviation tables, read and then drawn.
#include "fuzz/FuzzSupport.h"
#include "instruments/MagHdgDevnGraph.h"
#include "platform/core/RecordingDC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  std::string path = fuzzsupport::WriteScratch(data, size, ".DAT");
  CMagHdgDevnGraph graph;
  // The outcome is not looked at, so the drawing also runs on whatever state a malformed table
  // leaves in the graph.
  graph.ReadFile(path.c_str());
  RecordingDC dc;
  graph.Draw(&dc, CRect(0, 0, 400, 300));
  return 0;
}
