#pragma once
// A temporary recorder tree (Voice\A..D, MUSIC) beside a PC folder, with the
// job doubles, for the job tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "jobs/testing/JobDoubles.h"
#include "platform/testing/FaultyFileSystem.h"
#include "recorder/RecorderFolders.h"
#include "recorder/Storage.h"

namespace quillet::recorder::testing {

class RecorderFixture : public ::testing::Test {
protected:
    RecorderFixture() : recorder(temp.path("recorder")), pcFolder(temp.path("pc"))
    {
        std::filesystem::create_directories(pcFolder);
        std::filesystem::create_directories(recorder.root());
        for (const FolderCreation& folder : CreateRecorderFolders(fs, recorder, kFirstMusicModel))
            EXPECT_FALSE(folder.error) << folder.path;
    }

    std::string voiceFolder(char letter) const { return recorder.voiceFolder(letter); }
    std::string musicFolder() const { return recorder.musicFolder(); }
    std::string pcFile(const std::string& name) const { return platform::JoinPath(pcFolder, name); }

    // Content that tells recordings apart: the name it was created under.
    static std::string contentOf(const std::string& name) { return "recording " + name; }

    // Recordings 1..count of a voice folder, each holding contentOf(its name).
    void addRecordings(char letter, int count, std::string_view ext = kVoiceExtension)
    {
        for (int number = 1; number <= count; ++number)
            addRecording(letter, number, ext);
    }
    void addRecording(char letter, int number, std::string_view ext = kVoiceExtension)
    {
        const std::string name = RecordingName(letter, number, ext);
        WriteAll(platform::JoinPath(voiceFolder(letter), name), contentOf(name));
    }

    TempFolder temp;
    platform::testing::FaultyFileSystem fs;
    RecorderLayout recorder;
    std::string pcFolder;
    jobs::testing::RecordingSink sink;
    jobs::testing::ScriptedPrompt prompt;
    jobs::CancelFlag cancel{false};
};

} // namespace quillet::recorder::testing
