#pragma once
// The tool's own wording for what the jobs report. The window shows the
// string table's texts in message boxes; on a terminal the same reports read
// as plain sentences after the file they are about.

#include <string>

#include "jobs/Job.h"

namespace quillet::cli {

// The plain sentence for a report of `stringId`; `windowText` (the filled
// string-table text) on one line when the tool has no wording of its own.
std::string PlainText(int stringId, const std::string& windowText);

// "PATH: REASON" for a failure: the system's reason when there is one, else
// the plain sentence; the plain sentence alone when no file is named.
std::string FailureText(int stringId, const std::string& windowText, const jobs::FailureDetail& detail);

} // namespace quillet::cli
