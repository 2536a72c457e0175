#pragma once
// The program's single top-level window: the PC side above the recorder side, each a toolbar
// form over a folder tree and a file list; the status bar; the persisted layout; device changes.
#include "controls/ProgressBar.h"
#include "controls/StSplitterWnd.h"
#include "convert/Conversion.h"
#include "document/FerrowDoc.h"
#include "document/JobWorker.h"
#include "document/Messages.h"
#include "fw/FrameWnd.h"
#include "fw/Profile.h"
#include "fw/Splitter.h"
#include "fw/StatusBar.h"
#include "panes/DirForm.h"
#include "panes/DirList.h"
#include "panes/DirTree.h"
#include "panes/FlashForm.h"
#include "panes/FlashList.h"
#include "panes/FlashTree.h"
#include "recorder/Transfer.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

struct ColumnTitles;

// Where the frame first appears: the stored normal rectangle moved by the work area's offset,
// kept on screen by at least an icon's size.
struct FramePlacement {
    RECT rect; // left, top, right, bottom
    int showCommand;
};

struct ScreenMetrics {
    RECT workArea;
    int screenWidth;
    int screenHeight;
    int iconWidth;
    int iconHeight;
    static ScreenMetrics Current();
};

FramePlacement InitialPlacement(const fw::Profile& profile, const ScreenMetrics& screen);

// The status bar's count of a selection: its files, or its folders when it holds only folders.
std::string SelectionText(const SelectionSummary& summary);

// The first start's frame: `placed` made as wide as what the frame shows needs, but no wider
// than the work area, and moved where it would stick out of it.
RECT FirstStartRect(const RECT& placed, int neededWidth, const RECT& workArea);

class CMainFrame : public fw::FrameWnd {
public:
    static constexpr const wchar_t* kTitle = L"Download Manager";
    // The class of the frame's topmost child, by which a second start recognises a running copy.
    static constexpr const wchar_t* kClientClass = L"AfxMDIFrame42s";
    static constexpr int kRecorderToolbarHeight = 43;

    CMainFrame(CFerrowDoc& document, const fw::Profile& profile, recorder::DeviceProbe& probe,
               const ColumnTitles& titles);
    ~CMainFrame() override;

    // Creates the window at its persisted place; the show command to use is returned in
    // `showCommand`: maximised when it was closed maximised, otherwise normal.
    bool Create(int& showCommand);

    CFerrowDoc& Document() { return document_; }
    fw::StatusBar& StatusBar() { return statusBar_; }
    fw::SplitterWnd& MainSplitter() { return mainSplitter_; }
    CStSplitterWnd& PcSide() { return pcSide_; }
    fw::SplitterWnd& PcBrowser() { return pcBrowser_; }
    CStSplitterWnd& RecorderSide() { return recorderSide_; }
    fw::SplitterWnd& RecorderBrowser() { return recorderBrowser_; }
    CDirForm& DirForm() { return dirForm_; }
    CDirTree& DirTree() { return dirTree_; }
    CDirList& DirList() { return dirList_; }
    CFlashForm& FlashForm() { return flashForm_; }
    CFlashTree& FlashTree() { return flashTree_; }
    CFlashList& FlashList() { return flashList_; }
    CProgressBar* MemoryBar() { return memoryBar_.get(); }

    LRESULT OnDeviceChange(WPARAM event, LPARAM record);

    // Questions and messages of the frame and its workers, as message boxes on this thread.
    jobs::Prompt& Prompt() { return *jobPrompt_; }

    // The recorder side's requests (RecorderStarters.cpp): 0 when a job started or the work was
    // done, 1 when refused or cancelled.
    LRESULT OnCopyToPc();
    LRESULT OnCopyToRecorder();
    LRESULT OnDelete();
    LRESULT OnMoveItem(bool up);
    LRESULT OnFormat();

    // Tab and Shift+Tab through both sides' controls.
    bool PreTranslateMessage(MSG& msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;
    HWND DefaultFocus() const override;

private:
    int OnCreate();
    bool CreateClient();
    void ApplyLayout();
    // The lists' right-click menus stand for the toolbar buttons of their sides.
    void SetUpListMenus();
    void LayoutChildren();
    void OnSize(int height);
    void OnClose();
    void SaveLayout();
    void SavePlacement();
    enum Side { kPcSide, kRecorderSide };
    // A side's tab stops: its tree, its list, then its toolbar in reading order.
    std::vector<HWND> TabStops(Side side) const;
    std::vector<HWND> TabStops() const;
    void FocusOtherSide();
    // The width of the client area that shows both toolbars and every column of both lists.
    int NeededClientWidth() const;
    void FitFirstStart();
    // Alt+Up, Alt+Left and Alt+Right: the PC side's folders, while the PC side has the focus.
    void OnFolderCommand(UINT id);
    void OnDeviceArrival(DWORD unitMask);
    void OnDeviceRemoval(DWORD unitMask);
    LRESULT OnStatusIcon(WPARAM code, LPARAM value);
    LRESULT OnUpdateMemory(WPARAM selectedUnits);
    // The recorder a recorder job works on, after the checks every recorder job makes: a
    // recorder, a selection, no recorder job running.
    std::optional<char> RecorderForJob(const std::vector<std::string>& selection);
    LRESULT StartRecorderJob(JobKind kind, char drive, std::vector<std::string> names, JobBody body);
    // Mends a file the upload refused, as the user chose: renamed on the PC or converted.
    void MendUploadFile(const recorder::MendableFile& file);
    // The PC side's job starters (PcStarters.cpp): the one selected PC file, or a named one.
    LRESULT OnConvert(WPARAM toWave);
    LRESULT StartConversion(const std::string& name, convert::Direction direction);

    CFerrowDoc& document_;
    const fw::Profile& profile_;
    recorder::DeviceProbe& probe_;
    const ColumnTitles& titles_;

    fw::StatusBar statusBar_;
    // The user drags the bars between the sides and between trees and lists; the toolbars keep
    // their height.
    fw::SplitterWnd mainSplitter_;
    CStSplitterWnd pcSide_;
    fw::SplitterWnd pcBrowser_;
    CStSplitterWnd recorderSide_;
    fw::SplitterWnd recorderBrowser_;
    CDirForm dirForm_;
    CDirTree dirTree_;
    CDirList dirList_;
    CFlashForm flashForm_;
    CFlashTree flashTree_;
    CFlashList flashList_;
    std::unique_ptr<CProgressBar> memoryBar_;
    // Shows the workers' questions and failures on this thread, owned by the frame.
    std::unique_ptr<MessageBoxPrompt> jobPrompt_;

    bool layoutReady_ = false;
    int lastHeight_ = -1;
    // Where F6 takes the focus back to on each side.
    std::array<HWND, 2> sideFocus_{};
};

} // namespace quillet
