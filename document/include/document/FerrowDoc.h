#pragma once
// The program's single document: the recorder's state, the current PC folder, the recorder's
// space, the records of the running jobs, and the views it tells of changes.
#include "document/RunningJob.h"
#include "document/UpdateHint.h"
#include "fw/Application.h"
#include "platform/FileSystem.h"
#include "recorder/Discovery.h"
#include "services/ShellServices.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

inline constexpr signed char kNoRecorder = recorder::kNoDrive;

class DocumentView;

class CFerrowDoc : public fw::Document {
public:
    // Reads the "USB" overrides from the profile and, without a drive override, searches for the recorder.
    CFerrowDoc(const fw::Profile& profile, recorder::DeviceProbe& probe, platform::FileSystem& files,
               ShellServices& shell);

    // The file services the views and the jobs work through, on both sides.
    platform::FileSystem& Files() { return m_files; }
    // The shell services that Wine only imitates (format dialog, ...).
    ShellServices& Shell() { return m_shell; }

    bool HasRecorder() const { return m_cDrive.load() >= 'A'; }

    // A recorder job or a conversion runs, from its start until its end is reported.
    bool JobRuns() const { return m_recorderJob.Runs() || m_convertJob.Runs(); }
    // The Cancel button: every running job stops at its next check.
    void CancelJobs();

    // Refuses while a job runs.
    bool CanCloseFrame() override;

    // The views join the document as they are made and leave it as they go; they hear of changes
    // in the order they joined.
    void AddView(DocumentView& view);
    void RemoveView(DocumentView& view);
    // Tells every view but `sender` what changed.
    void UpdateAllViews(DocumentView* sender, UpdateHint hint, const HintData& data = {});

    // Recorder state. The workers read the drive letter while the user-interface thread may change it.
    std::atomic<signed char> m_cDrive{kNoRecorder};
    int m_nProductNumber = 0;
    std::string m_strFriendlyName{recorder::kBuiltInFriendlyName};
    int m_nFlashFolder = -1;

    std::string m_strDirPath;        // current PC folder with a trailing backslash; empty for the drive list
    std::string m_strFilter = "*";   // the PC list's type filter, chosen on the PC toolbar
    std::uint64_t m_nFlashFree = 0;  // the recorder's free bytes
    std::uint64_t m_nFlashTotal = 0; // the recorder's capacity in bytes, stored with the free space

    // At most one recorder job (download, upload, delete) and one conversion at a time; the two
    // may run together.
    RunningJob m_recorderJob{*this};
    RunningJob m_convertJob{*this};

private:
    platform::FileSystem& m_files;
    ShellServices& m_shell;
    std::vector<DocumentView*> m_views;
};

// A window that shows part of the document: it joins the document when made, leaves it when it
// goes, and hears of every change through OnUpdate.
class DocumentView {
public:
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    // `sender` is the view whose change this is, null for the document or the frame.
    virtual void OnUpdate(DocumentView* sender, UpdateHint hint, const HintData& data) = 0;

protected:
    explicit DocumentView(CFerrowDoc& document);
    ~DocumentView();

    CFerrowDoc& document_;
};

} // namespace quillet
