/*
 * Builds a file's properties text from its status on disk and shows it in an information message
 * box. When the status cannot be read, the text is empty, so ShowFileProperties shows nothing and
 * returns false.
 */
#include "panes/FileProperties.h"

#include "convert/FileTexts.h"
#include "fw/MessageBox.h"
#include "jobs/Strings.h"
#include "panes/FileColumns.h"

namespace quillet {

std::string FilePropertiesText(platform::FileSystem& files, const ShownFile& file)
{
    std::string folder = file.folder;
    // For example, "C:\Music\" becomes "C:\Music", while "C:\" has only three characters and is
    // kept.
    if (folder.size() > 3 && folder.back() == '\\') // a drive's root keeps its backslash
        folder.pop_back();
    const auto status = files.status(platform::JoinPath(file.folder, file.name));
    if (!status)
        return {};
    // The size goes in twice: once as the converted size text and once as the plain byte count.
    return jobs::MessageText(jobs::text::kFileProperties, {file.name, folder, convert::GetSizeText(status.value.size),
                                                           std::to_string(status.value.size), file.type, file.kind,
                                                           DateColumnText(status.value.lastWrite)});
}

bool ShowFileProperties(HWND owner, platform::FileSystem& files, const ShownFile& file)
{
    const std::string text = FilePropertiesText(files, file);
    if (text.empty())
        return false;
    fw::ShowMessageBox(owner, text, MB_OK | MB_ICONINFORMATION);
    return true;
}

} // namespace quillet
