// TIFF files converted to DIBs (stock schemes and our own).
#include <tiffio.h>

#include "foundation/Dib.h"
#include "foundation/TiffSchemes.h"
#include "fuzz/FuzzSupport.h"

static void Quiet(const char*, const char*, va_list) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
  std::string path = fuzzsupport::WriteScratch(data, size, ".TIF");
  if (TIFF* tif = TIFFOpen(path.c_str(), "r")) {
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Keep single runs quick: the fuzzer hunts for memory faults, not for
    // large images.
    if (uint64_t(width) * height <= 4u * 1024 * 1024) ConvertTIFFToDIB(tif);
    TIFFClose(tif);
  }
  return 0;
}
