#include "fw/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MessageBoxTest, AnInstalledAnswererGetsTheRequestAndItsAnswerIsReturned)
{
    std::vector<fw::MessageBoxRequest> seen;
    fw::SetMessageBoxCaption("Download Manager");
    auto previous = fw::SetMessageBoxAnswerer([&](const fw::MessageBoxRequest& r) {
        seen.push_back(r);
        return IDCANCEL;
    });
    EXPECT_EQ(fw::ShowMessageBox(nullptr, "overwrite?", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(fw::ShowMessageBox(nullptr, 100u, MB_ICONHAND), IDCANCEL);
    fw::SetMessageBoxAnswerer(previous);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "overwrite?");
    EXPECT_EQ(seen[0].caption, "Download Manager");
    EXPECT_EQ(seen[0].type, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(seen[1].text, "first") << "a string id shows its string-table text";
    EXPECT_EQ(seen[1].type, static_cast<UINT>(MB_ICONHAND));
}

} // namespace
