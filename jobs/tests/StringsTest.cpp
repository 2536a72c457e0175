/*
 * Runs FillText over patterns with missing and extra arguments, stray percents and unknown
 * placeholders. It then checks that every table id is unique, has non-empty text and is found by
 * TextOf.
 */
#include "jobs/Strings.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet::jobs {
namespace {

TEST(FillText, SubstitutesPlaceholdersInOrder)
{
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> args;
        std::string expected;
    };
    // The last case shows that a substituted argument is copied, not scanned, so its "%d" stays
    // literal.
    const Case cases[] = {
        {"%d file(s) will be deleted.", {"3"}, "3 file(s) will be deleted."},
        {"%d%% Complete (%d/%d)", {"50", "2", "4"}, "50% Complete (2/4)"},
        {"\"%s\" already exists.", {"IC_A0001.QWF"}, "\"IC_A0001.QWF\" already exists."},
        {"( %s over )", {}, "(  over )"}, // missing argument: empty
        {"%s", {"a", "b"}, "a"},          // extra argument: ignored
        {"100%", {}, "100%"},             // trailing percent kept
        {"%x stays", {"1"}, "%x stays"},  // unknown placeholder kept
        {"%s", {"%d"}, "%d"},             // arguments are not re-scanned
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillText(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(StringTable, HoldsEveryJobMessageOnceWithItsText)
{
    std::set<int> ids;
    for (const StringEntry& entry : StringTable()) {
        // insert returns false in .second for a repeated id, so a duplicate fails here even though
        // the table's static_assert lets it through.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_FALSE(entry.text.empty()) << entry.id;
        EXPECT_EQ(TextOf(entry.id), entry.text);
    }
    EXPECT_EQ(TextOf(text::kFileOpenFailed), "File open failed.");
    EXPECT_EQ(MessageText(text::kBiggerThanFree, {"112KB"}),
              "Selected files is bigger than free memory.  ( 112KB over )");
    EXPECT_EQ(MessageText(text::kDeleteQuestion, {"2"}), "2 file(s) will be deleted.\nDo you want to continue ?");
    // 61209 lies between two table ids, so this checks that the search misses cleanly instead of
    // returning a neighbour.
    EXPECT_TRUE(TextOf(61209).empty());
    EXPECT_TRUE(TextOf(text::kLiteral).empty());
}

} // namespace
} // namespace quillet::jobs
