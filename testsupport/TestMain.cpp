/*
 * Runs the GoogleTest tests between Setup and Teardown, returning their result.
 */
#include <gtest/gtest.h>

#include "testsupport/TestEnv.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testenv::Setup();
  testenv::StartPerTestFolders();
  int rc = RUN_ALL_TESTS();
  testenv::Teardown();
  return rc;
}
