// Folio.CAT catalogues and vertex files.
#include "foundation/ChartCatalogue.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/TestEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  // The first byte chooses the reader.
  if (size < 1) return 0;
  // Only the lowest bit counts: an odd byte sends the rest to the vertex reader, an even one to
  // the catalogue reader.
  if (data[0] & 1) {
    std::string path = fuzzsupport::WriteScratch(data + 1, size - 1, ".VTX");
    CGTIFFChartCatalogueEntry entry;
    entry.ReadVertexes(path);
    entry.Contains(tagXY{0.1, 0.1});
    return 0;
  }
  std::string path = fuzzsupport::WriteScratch(data + 1, size - 1, ".CAT");
  // A catalogue that cannot be opened is an ordinary result here; an exception of another type
  // would still end the run.
  try {
    CGTIFFChartCatalogue catalogue(path, false);
    for (const auto& entry : catalogue.GetEntries()) entry.FormatLine();
    unsigned scale = 0;
    catalogue.FindChart("1", &scale);
  } catch (const UnableToOpenChartCatalogueError&) {
  }
  return 0;
}
