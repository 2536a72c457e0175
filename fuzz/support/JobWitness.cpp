/*
 * Checks each call a conversion job makes on its sink and prompt against the order kept in its
 * fields: started_ and lastPercent_ across reports, told_ counting messages, ended_ holding End's
 * value. checkEnded compares that value with the job's return once the job has finished.
 */
#include "JobWitness.h"

#include "Require.h"

namespace quillet::fuzz {

using jobs::ProgressPhase;

void JobWitness::report(const jobs::JobProgress& progress)
{
    Require(!ended_, "nothing is reported after End");
    switch (progress.phase) {
    case ProgressPhase::Start:
        // reports_ == 0 makes Start the very first report.
        Require(!started_ && reports_ == 0, "Start comes once and first");
        started_ = true;
        break;
    case ProgressPhase::Progress:
        Require(started_, "progress follows Start");
        // Equal percents pass; a first Progress of 0 passes because lastPercent_ starts at 0.
        Require(progress.value >= lastPercent_ && progress.value < 100, "percents rise and stay below 100");
        lastPercent_ = progress.value;
        break;
    case ProgressPhase::End:
        // A second End never gets here: the check above aborts first.
        ended_ = progress.value;
        if (progress.value == static_cast<std::int64_t>(jobs::EndCode::Failed))
            Require(told_ > 0, "a failure is told to the user");
        break;
    }
    // Counted after the checks, so a cancelAtReport_ of 1 sets cancel right after the first
    // report; with no value the comparison never holds.
    if (++reports_ == cancelAtReport_)
        cancel_.store(true);
}

jobs::Answer JobWitness::ask(int, const std::string&, jobs::Buttons buttons)
{
    Require(!ended_, "no question after End");
    // No for yes/no questions, Cancel for any other buttons.
    return buttons == jobs::Buttons::YesNo ? jobs::Answer::No : jobs::Answer::Cancel;
}

void JobWitness::tell(int, const std::string&, jobs::Icon)
{
    Require(!ended_, "no message after End");
    ++told_;
}

void JobWitness::checkEnded(jobs::EndCode returned) const
{
    Require(ended_.has_value(), "the job reports End");
    Require(*ended_ == static_cast<std::int64_t>(returned), "End reports the code the job returns");
}

} // namespace quillet::fuzz
