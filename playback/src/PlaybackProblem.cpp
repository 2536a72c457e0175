/*
 * Turns a PlaybackProblem into one sentence for the user. The sentence names the file and, where
 * the kind carries them, the position playing reached and the system's reason for the error.
 */
#include "playback/PlaybackProblem.h"

namespace quillet::playback {

// Whole minutes, then seconds padded to two digits, with the milliseconds truncated: 125400 ms is
// 125 s, so "2:05". Minutes never roll over into hours.
std::string TimeText(std::chrono::milliseconds time)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    const std::string secondsText = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
}

std::string ProblemText(const PlaybackProblem& problem, const std::string& name)
{
    // A problem with no error code, such as a cut-short file, reads "unknown error" in every
    // message that uses the reason.
    const std::string reason = problem.error ? problem.error.message() : std::string("unknown error");
    switch (problem.kind) {
    case ProblemKind::CannotOpen:
        return "Cannot open " + name + ": " + reason + ".";
    case ProblemKind::NotARecording:
        return name + " is neither a QWF recording nor a WAVE file.";
    case ProblemKind::UnknownCoding:
        return name + " is a QWF recording of a coding mode or sample rate this player does not know.";
    case ProblemKind::UnsupportedWave:
        return name + " holds " + problem.detail +
               " sound; the player plays WAVE files of 8-bit or 16-bit PCM, mono or stereo.";
    case ProblemKind::Damaged:
        return name + " is damaged: it holds no sound that can be played.";
    case ProblemKind::Truncated:
        return name + " is cut short: it plays up to " + TimeText(problem.position) + ".";
    case ProblemKind::ReadFailed:
        return name + " could not be read beyond " + TimeText(problem.position) + ": " + reason + ".";
    case ProblemKind::NoDevice:
        return "No sound device can play " + name + ": " + reason + ".";
    }
    // Reached only for a kind value outside the listed cases.
    return name + ": " + reason + ".";
}

} // namespace quillet::playback
