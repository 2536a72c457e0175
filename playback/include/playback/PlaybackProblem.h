#pragma once
// Why a recording cannot be played, or why playing it stopped before its end.

#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

namespace quillet::playback {

enum class ProblemKind {
    CannotOpen,      // the system refused the file (`error` says why)
    NotARecording,   // neither a QWF recording nor a WAVE file
    UnknownCoding,   // a QWF header with a mode or sample rate the codec lacks
    UnsupportedWave, // a WAVE file of a kind that is not played (`detail` names it)
    Damaged,         // nothing in the file can be played
    Truncated,       // the file ends before what its header promises
    ReadFailed,      // reading stopped on an error (`error` says why)
    NoDevice,        // no sound device takes the recording (`error` says why)
};

struct PlaybackProblem {
    ProblemKind kind = ProblemKind::CannotOpen;
    std::error_code error;
    std::string detail;
    std::chrono::milliseconds position{0}; // where playing stopped (Truncated, ReadFailed)
};

// Minutes and seconds, "m:ss" ("0:07", "12:34", "75:02"), the seconds cut down.
std::string TimeText(std::chrono::milliseconds time);

// The problem in a sentence about the file `name`.
std::string ProblemText(const PlaybackProblem& problem, const std::string& name);

} // namespace quillet::playback
