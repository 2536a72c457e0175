#pragma once
// What the document tells its views when something changes: a hint saying what, and the details
// in one small record. Views never call each other; each decides what a hint means for it.
#include "jobs/Job.h"

#include <string>
#include <utility>

namespace quillet {

enum class UpdateHint {
    PcFolderShown,       // the PC tree shows another folder (path; empty: the drive list)
    PcFolderUp,          // the PC side asks to go one folder up
    PcFolderWanted,      // the PC side asks to go to a folder (path: "..", "\name" below the current one, or absolute)
    PcFilterChanged,     // the PC list's type filter changed
    PcListCommand,       // a PC toolbar button acts on the PC list's selection (command: the button's id)
    PcFoldersChanged,    // folders of the shown PC folder may have been made, renamed or deleted
    ListsRefresh,        // both lists read their folders again (the Refresh button)
    RecorderChanged,     // the recorder arrived, left or was asked for anew: the recorder side shows it again
    RecorderFolderShown, // the recorder tree shows a folder (folder), or the recorder has gone
    RecorderListFilled,  // the recorder list shows a recorder folder's files
    RecorderFolderChanged, // the files of the shown recorder folder changed (a reorder, a format)
    JobProgress,           // a job reports its start or its progress (job, progress)
    JobEnded,              // a job has ended (job, endCode)
};

// The three shapes of job progress: copies both ways, the delete, the conversions.
enum class JobKind { Copy, Delete, Conversion };

struct HintData {
    std::string path;
    int folder = -1;
    int command = 0;
    JobKind job = JobKind::Copy;
    jobs::JobProgress progress;
    jobs::EndCode endCode = jobs::EndCode::Done;

    static HintData Path(std::string path) { return With(&HintData::path, std::move(path)); }
    static HintData Folder(int folder) { return With(&HintData::folder, folder); }
    static HintData Command(int command) { return With(&HintData::command, command); }
    static HintData Progress(JobKind job, jobs::JobProgress progress)
    {
        HintData data = With(&HintData::job, job);
        data.progress = progress;
        return data;
    }
    static HintData Ended(JobKind job, jobs::EndCode endCode)
    {
        HintData data = With(&HintData::job, job);
        data.endCode = endCode;
        return data;
    }

private:
    template <typename T>
    static HintData With(T HintData::*field, T value)
    {
        HintData data;
        data.*field = std::move(value);
        return data;
    }
};

} // namespace quillet
