#pragma once
// Moving one recording of a voice folder one place up or down by swapping its
// number with its neighbour's, through a temporary ".tmp" name. Both files
// keep their real extensions (a QWF may swap with an MP3). When a later
// rename fails, the renames already done are undone, so no recording is left
// under its temporary name; the failure is told.

#include <string>

#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "recorder/Storage.h"

namespace quillet::recorder {

enum class MoveDirection { Up, Down };

struct ReorderRequest {
    RecorderLayout recorder;
    int folderIndex = 0;      // voice folders only; MUSIC is never reordered
    std::string selectedName; // the one selected recording, as listed
    MoveDirection direction = MoveDirection::Up;
};

enum class ReorderOutcome {
    Moved,
    NotMoved, // nothing to do: MUSIC, first or last recording, not a recording name
    Failed,   // the folder could not be read or a rename failed (told); the files keep their names
};

struct ReorderResult {
    ReorderOutcome outcome = ReorderOutcome::NotMoved;
    int target = 0;        // the selected recording's new number when moved
    std::string movedName; // and its new name, which the list selects again
};

// The last recording is the one of the highest number in the folder, as
// uploads count: files of other names (copied there by hand, staging files)
// never let it move down into a gap.
ReorderResult Reorder(platform::FileSystem& fs, const ReorderRequest& request, jobs::Prompt& prompt);

} // namespace quillet::recorder
