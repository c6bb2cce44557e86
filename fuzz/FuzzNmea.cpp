// Every received line through the position decoder, as a serial port hands it.
#include "fuzz/FuzzSupport.h"
#include "instruments/Oruk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  static COruk* decoder = new COruk();
  std::string line = fuzzsupport::AsText(data, size);
  decoder->Decode(line.c_str());
  return 0;
}
