/*
 * Tests how fw::Resources finds strings and resource modules. With no language module set, strings
 * come from the program. With a language library set, the library is searched first and the
 * program covers the ids it lacks. The tests need strings 100, 102 and 104 and dialog 200 in the
 * program, and string 100 and dialog 200 in fw_test_language.dll.
 */
#include "fw/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourcesTest, StringsComeFromTheProgramWhenNoLanguageLibraryIsLoaded)
{
    fw::Resources::SetLanguageModule(nullptr);
    EXPECT_EQ(fw::Resources::String(100), "first");
    EXPECT_EQ(fw::Resources::String(102), "second\nline");
    EXPECT_EQ(fw::Resources::String(104), "Größe 日本語") << "in UTF-8, whatever the ANSI code page holds";
}

TEST(ResourcesTest, AMissingStringIsToldApartFromAnEmptyOne)
{
    // For an id with no string, FindString gives no value but String gives "". Callers that must
    // tell the two cases apart use FindString.
    EXPECT_FALSE(fw::Resources::FindString(103).has_value());
    EXPECT_EQ(fw::Resources::String(103), "");
    EXPECT_EQ(fw::Resources::ModuleFor(RT_DIALOG, 200), fw::Resources::ProgramModule());
}

TEST(ResourcesTest, TheLanguageLibraryIsAskedFirstAndTheProgramFillsItsGaps)
{
    HMODULE library = ::LoadLibraryW(L"fw_test_language.dll");
    ASSERT_NE(library, nullptr);
    fw::Resources::SetLanguageModule(library);
    EXPECT_EQ(fw::Resources::String(100), "erste");
    EXPECT_EQ(fw::Resources::String(102), "second\nline") << "missing from the library: the program's own";
    EXPECT_EQ(fw::Resources::ModuleFor(RT_DIALOG, 200), library);
    EXPECT_EQ(fw::Resources::ModuleFor(RT_DIALOG, 300), fw::Resources::ProgramModule());
    // Resetting to null before FreeLibrary means Resources no longer holds the module when it is
    // unloaded.
    fw::Resources::SetLanguageModule(nullptr);
    EXPECT_EQ(fw::Resources::String(100), "first");
    ::FreeLibrary(library);
}

} // namespace
