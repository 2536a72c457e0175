// qwf play.

#include "AudioPipe.h"
#include "Commands.h"
#include "PlaybackOptions.h"
#include "playback/PlaybackEngine.h"

namespace quillet::cli {

// Each early return gives kBadUsage for a bad option, or kFailed once the problem has been
// printed. Only a complete, uncancelled playback reaches kSuccess.
int RunPlay(const Invocation& invocation, Console& console)
{
    const auto setting = ReadPlaybackSetting(invocation, console, "play");
    if (!setting)
        return kBadUsage;
    const std::string& path = invocation.operands().front();
    auto files = platform::MakeNativeFileSystem();
    playback::OpenedRecording opened = playback::OpenRecording(*files, path);
    if (!opened.recording) {
        console.message(playback::ProblemText(opened.problem, path));
        return kFailed;
    }
    playback::PlaybackEngine engine(std::move(opened.recording));
    // At normal speed with no effects the engine is left untouched, so any recording it opened can
    // play. Either change needs canChangeSpeed, and it is refused before a player is even looked
    // for.
    if (setting->speed != playback::kNormalSpeed || setting->effects.any()) {
        if (!engine.canChangeSpeed()) {
            console.message(path +
                            ": only mono sound at 8000, 12000 or 16000 Hz plays at other speeds or with effects");
            return kFailed;
        }
        engine.setSpeed(setting->speed);
        engine.setEffects(setting->effects);
    }
    const auto player = FindAudioPlayer();
    if (!player) {
        console.message("play: no audio player found: install aplay (alsa-utils) or paplay (pulseaudio-utils)");
        return kFailed;
    }
    console.note("playing " + path + " (" + playback::TimeText(engine.info().time(engine.info().length)) + ") at " +
                 std::string(playback::kSpeeds[engine.speed()].name) + " through " + *player);
    AudioPipe pipe(AudioPlayerCommand(*player, engine.outputFormat()));
    playback::Block block;
    // The loop stops on the first failed write, on cancel, or when next reports no more blocks.
    // `taken` remembers whether the player took everything it was given.
    bool taken = pipe.started();
    while (taken && !Console::cancelFlag() && engine.next(block))
        taken = pipe.write(block.samples);
    // finish runs on every path out of the loop, including a failed start, so the player's status
    // is always collected before anything is reported.
    const int status = pipe.finish();
    // A cancel gives a failure with no message about the player.
    if (Console::cancelFlag())
        return kFailed;
    if (!taken || status != 0) {
        // Only a positive status is quoted. A write failure with status 0, or a negative status,
        // just says "stopped".
        console.message("play: " + *player + " stopped" +
                        (status > 0 ? " with exit status " + std::to_string(status) : std::string()));
        return kFailed;
    }
    // Checked last: the engine can stop handing out blocks because of a problem, which the loop
    // alone cannot tell from a normal end.
    if (engine.problem()) {
        console.message(playback::ProblemText(*engine.problem(), path));
        return kFailed;
    }
    return kSuccess;
}

} // namespace quillet::cli
