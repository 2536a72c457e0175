#pragma once
// Playing a recording: play.exe from the program's folder, started with the recording's quoted
// path, as both file lists start it.
#include "services/ShellServices.h"

#include <string>

namespace quillet {

// Tells the user, in a box over `owner`, when the program has no player beside it.
void PlayRecording(ShellServices& shell, HWND owner, const std::string& path);

} // namespace quillet
