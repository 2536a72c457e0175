/*
 * An empty placeholder test that only builds against the DiskManager header.
 */
#include "app/DiskManager.h"

#include <gtest/gtest.h>

namespace {

TEST(DiskManagerTest, Placeholder) {}

}  // namespace
