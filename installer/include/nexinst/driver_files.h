// Putting the driver package in place: the INF into the Windows INF folder, the files of its
// install section where the INF says, and on Windows 98 the deletion of the driver database
// so that Windows indexes the INF folder again.
#pragma once

#include <optional>
#include <string>

#include "nexinst/ansi_text.h"
#include "nexinst/platform.h"
#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

class DriverFiles {
public:
    DriverFiles(SetupSystem& system, const Tracer& tracer, const Platform& platform)
        : m_system(system), m_tracer(tracer), m_platform(platform), m_text(system)
    {}

    bool PreInstallDriverFiles(const std::string& infPath, const std::string& section, bool copySectionFiles,
                               bool copyInf, HWND parent) const;
    bool CopyDriverFilesFromINF(const std::string& infPath, const std::string& section, HWND parent) const;
    bool CopyINFFile(const std::string& infPath) const;
    // Empty only when the Windows directory cannot be read.
    std::optional<std::string> MakePathToWinINFFolder(const std::string& name, const std::string& extension) const;
    void RebuildDriverDataBase() const;

private:
    bool CopyInfNt(const std::string& infPath) const;

    SetupSystem& m_system;
    const Tracer& m_tracer;
    const Platform& m_platform;
    AnsiText m_text;
};

} // namespace nexinst
