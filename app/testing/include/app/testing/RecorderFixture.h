#pragma once
// The real application on a scratch recorder: the mapped test drive named by the "drive"
// setting, its folders created, and a scratch PC folder as the document's PC folder.
#include "app/testing/Controls.h"
#include "app/testing/FrameFixture.h"
#include "app/testing/ScratchDrive.h"

#include <initializer_list>
#include <string>

namespace quillet::testing {

class RecorderFixture : public FrameFixture {
protected:
    void SetUp() override;

    // Starts the program and shows recorder folder `index` as a click on its tree node does.
    void StartOn(int folderIndex);
    // Chooses a recorder folder through its tree node.
    void ChooseFolder(int folderIndex);

    // Files `names` (UTF-8) with distinct contents of `size` bytes in recorder folder `index`.
    void PutFiles(int folderIndex, std::initializer_list<std::string> names, std::size_t size = 1000);
    void PutPcFiles(std::initializer_list<std::string> names, std::size_t size = 1000);

    HWND RecorderList();
    HWND PcList();
    HWND Button(int id);
    std::string TotalBarText();
    std::string CurrentBarText();
    // Presses a recorder form button and waits until the job it may have started has ended.
    void ClickAndWait(int id);
    bool JobRuns();

    ScratchDrive drive_;
    platform::testing::TempFolder pc_;
};

} // namespace quillet::testing
