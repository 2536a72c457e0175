#include "document/PlayerStart.h"

#include "fw/MessageBox.h"
#include "fw/ProgramFolder.h"
#include "jobs/Strings.h"

namespace quillet {

void PlayRecording(ShellServices& shell, HWND owner, const std::string& path)
{
    // Both paths quoted: a program folder with spaces must not start another program.
    const std::string player = fw::ProgramFolder() + "play.exe";
    if (shell.StartProgram(player, "\"" + player + "\" \"" + path + "\"") == ProgramStart::Missing)
        fw::ShowMessageBox(owner, jobs::MessageText(jobs::text::kPlayerMissing, {player}));
}

} // namespace quillet
