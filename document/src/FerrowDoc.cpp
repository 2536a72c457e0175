#include "document/FerrowDoc.h"

#include "fw/MessageBox.h"
#include "jobs/Strings.h"

namespace quillet {

CFerrowDoc::CFerrowDoc(const fw::Profile& profile, recorder::DeviceProbe& probe, platform::FileSystem& files,
                       ShellServices& shell)
    : m_files(files), m_shell(shell)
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
    if (JobRuns()) {
        HWND owner = fw::Application::Current() ? fw::Application::Current()->MainWindow() : nullptr;
        // A conversion alone is named as such, with its file: it is no upload, download or format.
        if (m_convertJob.Runs() && !m_recorderJob.Runs())
            fw::ShowMessageBox(owner, jobs::MessageText(jobs::text::kClosingWhileConverting, {m_convertJob.Name(0)}),
                               MB_ICONERROR);
        else
            fw::ShowMessageBox(owner, jobs::text::kBusy, MB_ICONERROR);
        return false;
    }
    return Document::CanCloseFrame();
}

void CFerrowDoc::CancelJobs()
{
    m_recorderJob.Cancel();
    m_convertJob.Cancel();
}

void CFerrowDoc::AddView(DocumentView& view) { m_views.push_back(&view); }

void CFerrowDoc::RemoveView(DocumentView& view) { std::erase(m_views, &view); }

DocumentView::DocumentView(CFerrowDoc& document) : document_(document) { document_.AddView(*this); }

DocumentView::~DocumentView() { document_.RemoveView(*this); }

void CFerrowDoc::UpdateAllViews(DocumentView* sender, UpdateHint hint, const HintData& data)
{
    // A view may make other changes while it is told of this one: the list is read as it stands.
    for (size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i] != sender)
            m_views[i]->OnUpdate(sender, hint, data);
}

} // namespace quillet
