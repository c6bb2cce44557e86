// Freed memory given back: a heap left full of holes (most small blocks
// freed, a few kept between them, so that its end cannot shrink) keeps
// every page resident until the pages are returned.
#include "platform/core/Allocate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "testsupport/Sanitizers.h"

namespace {

// The process's anonymous resident memory in kB (RssAnon of
// /proc/self/status); -1 when it cannot be read.
long AnonResidentKb() {
  long kb = -1;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb;
}

}  // namespace

TEST(ReturnFreedMemory, PagesBetweenKeptBlocksGoBackToTheSystem) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the C library's own allocator keeps what it keeps";
#endif
  if (testenv::kAddressSanitizer || testenv::kThreadSanitizer)
    GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's and keeps freed "
                    "memory by design";
  ASSERT_GE(AnonResidentKb(), 0) << "no RssAnon in /proc/self/status";
  // 64 MB of blocks well below the size malloc maps on its own, each
  // written so that its pages are resident.
  constexpr size_t kBlock = 4000;
  constexpr size_t kBlocks = 64u * 1024u * 1024u / kBlock;
  std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
  for (auto& b : blocks) {
    b.reset(new char[kBlock]);
    std::memset(b.get(), 0x5a, kBlock);
  }
  // Every block but one in 64 freed: the kept ones hold the heap open.
  for (size_t i = 0; i < kBlocks; ++i)
    if (i % 64 != 0) blocks[i].reset();
  const long holed = AnonResidentKb();
  ReturnFreedMemory();
  const long returned = AnonResidentKb();
  std::printf("anonymous resident memory: %ld kB with the holes, %ld kB after the return\n", holed,
              returned);
  // About 63 MB lie in the holes: most of it goes back.
  EXPECT_GT(holed - returned, 40L * 1024L);
  // The kept blocks are untouched.
  for (size_t i = 0; i < kBlocks; i += 64) {
    ASSERT_NE(blocks[i], nullptr);
    EXPECT_EQ(blocks[i][0], 0x5a);
    EXPECT_EQ(blocks[i][kBlock - 1], 0x5a);
  }
}
