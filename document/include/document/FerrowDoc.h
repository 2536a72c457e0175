#pragma once
// The program's single document: the recorder's state, the links between the six views,
// the current PC folder, the recorder's space, and the records of the running jobs.
#include "fw/Application.h"
#include "fw/Handle.h"
#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "recorder/Discovery.h"
#include "services/ShellServices.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class CDirForm;
class CDirTree;
class CDirList;
class CFlashForm;
class CFlashTree;
class CFlashList;

inline constexpr signed char kNoRecorder = recorder::kNoDrive;

class CFerrowDoc : public fw::Document {
public:
    // Reads the "USB" overrides from the profile and, without a drive override, searches for the recorder.
    CFerrowDoc(const fw::Profile& profile, recorder::DeviceProbe& probe, platform::FileSystem& files,
               ShellServices& shell);

    // The file services the views and the jobs work through, on both sides.
    platform::FileSystem& Files() { return files_; }
    // The shell services that Wine only imitates (format dialog, ...).
    ShellServices& Shell() { return shell_; }

    bool HasRecorder() const { return m_cDrive.load() >= 'A'; }

    // A recorder job or a conversion runs (its worker's thread is there).
    bool JobRuns() const { return m_hRecorderJob || m_hConvertJob; }

    // Refuses while a job runs.
    bool CanCloseFrame() override;

    // Recorder state. The workers read the drive letter while the user-interface thread may change it.
    std::atomic<signed char> m_cDrive{kNoRecorder};
    int m_nProductNumber = 0;
    std::string m_strFriendlyName{recorder::kBuiltInFriendlyName};
    int m_nFlashFolder = -1;

    // The six views; set by each view when it is created.
    CDirForm* m_pDirForm = nullptr;
    CDirTree* m_pDirTree = nullptr;
    CDirList* m_pDirList = nullptr;
    CFlashForm* m_pFlashForm = nullptr;
    CFlashTree* m_pFlashTree = nullptr;
    CFlashList* m_pFlashList = nullptr;

    std::string m_strDirPath;        // current PC folder with a trailing backslash; empty for the drive list
    std::uint64_t m_nFlashFree = 0;  // the recorder's free bytes
    std::uint64_t m_nFlashTotal = 0; // the recorder's capacity in bytes, stored with the free space

    // The job record: written by one thread, read by the other, so every shared flag is atomic.
    std::vector<std::string> m_arrJobNames;
    std::atomic<int> m_nJobCount{0};
    std::atomic<int> m_nJobIndex{0};
    // The running workers' threads: non-null while a job runs (the busy markers).
    fw::UniqueKernelHandle m_hRecorderJob;
    fw::UniqueKernelHandle m_hConvertJob;
    jobs::CancelFlag m_bCancel{false};
    std::atomic<int> m_bBusy{0};
    int m_nUploadUnits = 0;
    int m_bToWave = 0;
    std::string m_szConvertSource;
    std::string m_szConvertTarget;

private:
    platform::FileSystem& files_;
    ShellServices& shell_;
};

} // namespace quillet
