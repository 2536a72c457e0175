#include "JobWitness.h"

#include "Require.h"

namespace quillet::fuzz {

using recorder::ProgressPhase;

void JobWitness::report(const recorder::JobProgress& progress)
{
    require(!ended_, "nothing is reported after End");
    switch (progress.phase) {
    case ProgressPhase::Start:
        require(!started_ && reports_ == 0, "Start comes once and first");
        started_ = true;
        break;
    case ProgressPhase::Progress:
        require(started_, "progress follows Start");
        require(progress.value >= lastPercent_ && progress.value < 100, "percents rise and stay below 100");
        lastPercent_ = progress.value;
        break;
    case ProgressPhase::End:
        ended_ = progress.value;
        if (progress.value == static_cast<std::int64_t>(recorder::EndCode::Failed))
            require(told_ > 0, "a failure is told to the user");
        break;
    }
    if (++reports_ == cancelAtReport_)
        cancel_.store(true);
}

recorder::Answer JobWitness::ask(int, const std::string&, recorder::Buttons buttons)
{
    require(!ended_, "no question after End");
    return buttons == recorder::Buttons::YesNo ? recorder::Answer::No : recorder::Answer::Cancel;
}

void JobWitness::tell(int, const std::string&, recorder::Icon)
{
    require(!ended_, "no message after End");
    ++told_;
}

void JobWitness::checkEnded(recorder::EndCode returned) const
{
    require(ended_.has_value(), "the job reports End");
    require(*ended_ == static_cast<std::int64_t>(returned), "End reports the code the job returns");
}

} // namespace quillet::fuzz
