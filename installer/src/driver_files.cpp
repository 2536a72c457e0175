/*
 * Puts a driver's files in place before installation. On 2000/XP the INF goes into the system's
 * INF store through SetupCopyOEMInfA; on 98/Me it is copied as a plain file into the Windows inf
 * folder. The files of one INF section are copied from the INF's own folder. On 98/Me the driver
 * database files in that inf folder can also be deleted.
 */
#include "nexinst/driver_files.h"

#include "nexinst/handles.h"
#include "nexinst/win_constants.h"

namespace nexinst {

bool DriverFiles::PreInstallDriverFiles(const std::string& infPath, const std::string& section, bool copySectionFiles,
                                        bool copyInf, HWND parent) const
{
    bool infCopied = true;
    bool filesCopied = true;
    if (copyInf) {
        if (m_platform.IsNt()) {
            infCopied = CopyInfNt(infPath);
        } else if (m_platform.Is9x()) {
            infCopied = CopyINFFile(infPath);
        } else {
            // With copyInf on a platform that is neither NT nor 9x, nothing is copied and the
            // result is false.
            return false;
        }
    }
    if (copySectionFiles)
        filesCopied = CopyDriverFilesFromINF(infPath, section, parent);
    // The section files are copied even when the INF copy failed, and the trace then shows the
    // last error left by either step.
    if (!infCopied || !filesCopied) {
        m_tracer.TraceLastError("CopyDriverFilesFromINF[2]");
        return false;
    }
    return true;
}

bool DriverFiles::CopyInfNt(const std::string& infPath) const
{
    if (m_system.SetupCopyOEMInfA(infPath, nullptr, SPOST_PATH, SP_COPY_NOOVERWRITE))
        return true;
    m_tracer.TraceLastError("PreInstallDriverFiles[1]");
    // Copied by an earlier run: bring that copy up to date instead.
    if (m_system.GetLastError() != ERROR_FILE_EXISTS)
        return false;
    return m_system.SetupCopyOEMInfA(infPath, nullptr, SPOST_PATH, SP_COPY_REPLACEONLY);
}

bool DriverFiles::CopyDriverFilesFromINF(const std::string& infPath, const std::string& section, HWND parent) const
{
    const InfFile inf(m_system, m_system.SetupOpenInfFileA(infPath, nullptr, INF_STYLE_WIN4));
    if (!inf)
        return false;
    const DefaultQueueCallback context(m_system, m_system.SetupInitDefaultQueueCallback(nullptr));
    if (!context)
        return false;

    const PathParts parts = m_text.SplitPath(infPath);
    // For "D:\\drv\\x.inf" the source root is "D:\\drv\\", so the section's files are looked for
    // beside the INF.
    const std::string sourceRoot = parts.drive + parts.directory;
    const BOOL copied =
        m_system.SetupInstallFromInfSectionA(parent, inf.get(), section, SPINST_FILES, sourceRoot,
                                             SP_COPY_NEWER_OR_SAME | SP_COPY_SOURCEPATH_ABSOLUTE, context.get());
    if (!copied)
        m_tracer.TraceLastError("PreCopyDriverFiles");
    return copied;
}

bool DriverFiles::CopyINFFile(const std::string& infPath) const
{
    const PathParts parts = m_text.SplitPath(infPath);
    const auto target = MakePathToWinINFFolder(parts.name, parts.extension);
    if (!target)
        return false;
    // failIfExists is FALSE, so an earlier copy with the same name is overwritten.
    return m_system.CopyFileA(infPath, *target, FALSE);
}

std::optional<std::string> DriverFiles::MakePathToWinINFFolder(const std::string& name,
                                                               const std::string& extension) const
{
    const auto windows = m_system.GetWindowsDirectoryA();
    if (!windows)
        return std::nullopt;
    // "C:\\WINDOWS" gives "C:\\WINDOWS\\inf\\" and a root like "C:\\" gives "C:\\inf\\", so the
    // two never double or drop the backslash.
    const char* folder = m_text.EndsWithBackslash(*windows) ? "inf\\" : "\\inf\\";
    return *windows + folder + name + extension;
}

void DriverFiles::RebuildDriverDataBase() const
{
    if (!m_platform.Is9x())
        return;
    // Each path is built on its own, and the result of each delete is ignored.
    for (const char* name : {"drvdata", "drvidx"}) {
        // A database file that is not there needs no deleting.
        if (const auto path = MakePathToWinINFFolder(name, ".bin"))
            m_system.DeleteFileA(*path);
    }
}

} // namespace nexinst
