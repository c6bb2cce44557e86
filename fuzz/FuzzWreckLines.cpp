// Wreck database lines: unpacked, then decoded as a database record and as an
// update record.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "wrecks/WreckList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Init();
  std::vector<unsigned char> buffer(4096);
  const int length =
      UnpackWreckLine(reinterpret_cast<const char*>(data), size, buffer.data(), buffer.size());
  static CWreckList* list = new CWreckList();
  if (length > 0) {
    list->Decode(buffer.data(), size_t(length));
    list->Insert(buffer.data(), size_t(length));
  }
  // The record decoder also takes any text as it stands.
  list->Insert(data, size);
  if (list->GetSize() > 1000) list->RemoveAll();
  return 0;
}
