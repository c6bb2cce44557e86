// The own compression schemes' decoder on raw strips of any content.
#include <vector>

#include "foundation/TiffSchemes.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  if (size < 3) return 0;
  QuorvaneCodecState state;
  state.scheme = (data[0] & 1) ? 36870 : 36869;
  state.mask = data[1];
  state.rowSize = 1 + data[2];
  state.rawcp = data + 3;
  state.rawcc = tmsize_t(size - 3);
  std::vector<uint8_t> out(size_t(state.rowSize) * 4);
  QuorvanePackBitsDecode(state, out.data(), tmsize_t(out.size()), 0);
  return 0;
}
