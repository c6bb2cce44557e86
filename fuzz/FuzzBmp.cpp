// BMP files through the DIB reader and drawing.
#include "foundation/Dib.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/RecordingDC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  std::string path = fuzzsupport::WriteScratch(data, size, ".BMP");
  CDIBImage image;
  // Painting needs both steps to return 1: a file refused by the load or by the size and palette
  // step ends without drawing.
  if (image.LoadBMPFile(path) == 1 && image.InitSizeAndPalette() == 1) {
    RecordingDC dc;
    image.Paint(&dc, CRect(0, 0, 64, 64), CRect(0, 0, 16, 16));
  }
  return 0;
}
