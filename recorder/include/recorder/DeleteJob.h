#pragma once
// Deleting recorder files and closing the gaps they leave in a voice folder's
// numbering.
//
//   if (ConfirmDelete(request, prompt))
//       DeleteAndRenumber(fs, request, sink, cancel, prompt);
//
// Progress: Start (value = number of names), Progress before each delete
// (value = its index), End. Cancel stops before the next file; the folder is
// renumbered all the same. A file that cannot be deleted stops the deletes
// with a message; renumbering still runs. A rename never replaces a file: a
// failed one is told and the files not yet renamed keep their names.

#include <string>
#include <vector>

#include "jobs/Job.h"
#include "platform/FileSystem.h"
#include "recorder/Storage.h"

namespace quillet::recorder {

struct DeleteRequest {
    RecorderLayout recorder;
    int folderIndex = 0;            // 0..3 voice folders (renumbered), anything else MUSIC
    std::vector<std::string> names; // file names, in list order
};

// 61250 when nothing is selected, then the question 61222. True to go on.
bool ConfirmDelete(const DeleteRequest& request, jobs::Prompt& prompt);

jobs::EndCode DeleteAndRenumber(platform::FileSystem& fs, const DeleteRequest& request, jobs::ProgressSink& sink,
                                const jobs::CancelFlag& cancel, jobs::Prompt& prompt);

// Gives the recordings of numbers 1 to 99 of a voice folder the numbers 1..n
// in their order, each keeping its extension; of several files with one
// number only the first one listed moves. False after a failure (told).
bool RenumberVoiceFolder(platform::FileSystem& fs, const RecorderLayout& recorder, char letter, jobs::Prompt& prompt);

} // namespace quillet::recorder
