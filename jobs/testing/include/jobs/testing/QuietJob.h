#pragma once
// The user interface of a job run by a benchmark: no progress shown, every
// question answered yes, and what the job tells printed, so a failed run is seen.

#include <cstdio>
#include <string>

#include "jobs/Job.h"

namespace quillet::jobs::testing {

class NoProgress final : public ProgressSink {
public:
    void report(const JobProgress&) override {}
};

class PrintingPrompt final : public Prompt {
public:
    Answer ask(int, const std::string&, Buttons) override { return Answer::Yes; }
    void tell(int, const std::string& text, Icon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

} // namespace quillet::jobs::testing
