#include "document/FerrowDoc.h"

#include "fw/MessageBox.h"
#include "jobs/Strings.h"

namespace quillet {

CFerrowDoc::CFerrowDoc(const fw::Profile& profile, recorder::DeviceProbe& probe, platform::FileSystem& files,
                       ShellServices& shell)
    : files_(files), shell_(shell)
{
    recorder::DiscoverySettings settings;
    settings.drive = profile.GetInt("USB", "drive", -1);
    settings.friendlyName = profile.GetString("USB", "friendlyname", std::string(recorder::kBuiltInFriendlyName));
    const recorder::RecorderState state = recorder::DiscoverRecorderAtStartup(probe, settings);
    m_cDrive = static_cast<signed char>(state.drive);
    m_nProductNumber = state.productNumber;
    m_strFriendlyName = state.friendlyName;
}

bool CFerrowDoc::CanCloseFrame()
{
    if (m_bBusy.load() != 0 || JobRuns()) {
        HWND owner = fw::Application::Current() ? fw::Application::Current()->MainWindow() : nullptr;
        // A conversion alone is named as such, with its file: it is no upload, download or format.
        if (m_hConvertJob && !m_hRecorderJob)
            fw::ShowMessageBox(owner, jobs::MessageText(jobs::text::kClosingWhileConverting, {m_szConvertSource}),
                               MB_ICONERROR);
        else
            fw::ShowMessageBox(owner, jobs::text::kBusy, MB_ICONERROR);
        return false;
    }
    return Document::CanCloseFrame();
}

} // namespace quillet
