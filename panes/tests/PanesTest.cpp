/*
 * Checks two pieces of the panes once the frame has started. First, every toolbar button of both
 * forms has a 36-pixel picture and exactly one tooltip, except buttons captioned "DirBtn" or
 * "FlashBtn", which get none. Second, the type filter combo turns a stored filter into the first
 * of its five entries that begins with it.
 */
#include "app/testing/FrameFixture.h"

#include "document/resource.h"

#include <commctrl.h>

namespace quillet::testing {
namespace {

using PanesTest = FrameFixture;

// Asks the button's tooltip control how many tools it holds; 0 means no tooltip is registered for
// the button.
int ToolCount(CHoverButton& button)
{
    return static_cast<int>(::SendMessageW(button.ToolTip(), TTM_GETTOOLCOUNT, 0, 0));
}

TEST_F(PanesTest, EveryToolbarButtonShowsItsPictureStripAndItsCaptionAsTooltip)
{
    Start();
    CDirForm& pc = Frame().DirForm();
    for (int i = 0; i < CDirForm::kButtonCount; ++i) {
        CHoverButton& button = pc.Button(i);
        EXPECT_EQ(button.PictureSize().cx, 36) << button.Text();
        EXPECT_EQ(button.PictureSize().cy, 36) << button.Text();
        EXPECT_EQ(ToolCount(button), button.Text() == "DirBtn" ? 0 : 1) << button.Text();
    }
    CFlashForm& recorderForm = Frame().FlashForm();
    for (int i = 0; i < CFlashForm::kButtonCount; ++i) {
        CHoverButton& button = recorderForm.Button(i);
        EXPECT_EQ(button.PictureSize().cx, 36) << button.Text();
        EXPECT_EQ(ToolCount(button), button.Text() == "FlashBtn" ? 0 : 1) << button.Text();
    }
    EXPECT_FALSE(::IsWindowVisible(pc.Item(IDC_TO_QWF))) << "created hidden";
    EXPECT_FALSE(::IsWindowEnabled(pc.Item(IDC_TO_QWF)));
}

TEST_F(PanesTest, TheFilterTextSelectsTheFirstEntryThatBeginsWithIt)
{
    Start();
    CDirForm& form = Frame().DirForm();
    HWND combo = form.Item(IDC_TYPE_FILTER);
    ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"*", "*.*"}, {"*.w", "*.wma"}, {"*.wav", "*.wav"}, {"*.QWF", "*.qwf"}};
    // UpdateData(false) pushes the stored filter into the combo and UpdateData(true) reads back
    // what it selected: "*.w" comes back as "*.wma", and "*.QWF" as "*.qwf", so the match ignores
    // case.
    for (const auto& c : cases) {
        Doc().m_strFilter = c.stored;
        form.UpdateData(false);
        form.UpdateData(true);
        EXPECT_EQ(Doc().m_strFilter, c.shown) << c.stored;
    }
}

} // namespace
} // namespace quillet::testing
