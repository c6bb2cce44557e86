// AIS lines (single and multi-part) through the AIS decoder and its target list.
#include "fuzz/FuzzSupport.h"
#include "instruments/Ais.h"
#include "instruments/Arpa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  static CAis* ais = new CAis();
  static CARPA* arpa = new CARPA();
  std::string text = fuzzsupport::AsText(data, size);
  // One input may hold several lines, so fragments meet their partners.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ais->Decode(line.c_str(), 1);
    arpa->Update(line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return 0;
}
