// The memory of where each of the last files was left.

#include "playback/PositionMemory.h"

#include <gtest/gtest.h>

#include "playback/testing/InMemoryPositionStore.h"

namespace quillet::playback::testing {
namespace {

using namespace std::chrono_literals;

TEST(PositionMemory, KeepsTheLastTwentyFilesMostRecentFirst)
{
    InMemoryPositionStore store;
    PositionMemory memory(store);
    for (int i = 0; i <= 20; ++i)
        memory.remember("file" + std::to_string(i), 100 + i, std::chrono::milliseconds(i * 1000));
    EXPECT_FALSE(memory.recall("file0", 100)) << "the oldest of 21 is forgotten";
    EXPECT_EQ(memory.recall("file1", 101), 1000ms);
    EXPECT_EQ(memory.recall("file20", 120), 20000ms);

    // Played again, a file becomes the most recent and outlives the others.
    memory.remember("file1", 101, 1500ms);
    memory.remember("new", 1, 1ms);
    EXPECT_EQ(memory.recall("file1", 101), 1500ms);
    EXPECT_FALSE(memory.recall("file2", 102));
    ASSERT_EQ(store.stored.size(), PositionMemory::kFiles);
    EXPECT_EQ(store.stored[0], (RememberedPosition{"new", 1, 1ms}));
    EXPECT_EQ(store.stored[1], (RememberedPosition{"file1", 101, 1500ms}));

    // A new run of the program finds them where they were kept.
    PositionMemory later(store);
    EXPECT_EQ(later.positions(), memory.positions());
}

TEST(PositionMemory, AnotherFileUnderTheNameOrAForgottenOneIsNotOffered)
{
    InMemoryPositionStore store;
    PositionMemory memory(store);
    memory.remember("IC_A0002.QWF", 5000, 7000ms);
    memory.remember("IC_A0003.QWF", 6000, 8000ms);
    EXPECT_FALSE(memory.recall("IC_A0002.QWF", 4800)) << "renumbered: another recording under the name";
    const int saves = store.saves;
    memory.forget("IC_A0003.QWF");
    memory.forget("never played");
    EXPECT_FALSE(memory.recall("IC_A0003.QWF", 6000));
    EXPECT_EQ(store.saves, saves + 1) << "only a change is saved";
}

} // namespace
} // namespace quillet::playback::testing
