#include "fw/NavigationHistory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A step of a user's way: a visit, or Back or Forward with the place it leads to (none at an end).
struct Step {
    enum Kind { kVisit, kBack, kForward } kind;
    std::string place;
    std::optional<std::string> leadsTo;
};

TEST(NavigationHistoryTest, BackAndForwardRetraceTheVisitsAndANewVisitDropsThePlacesAhead)
{
    const Step steps[] = {
        {Step::kBack, "", std::nullopt},    {Step::kVisit, "C:\\", {}},
        {Step::kVisit, "C:\\a\\", {}},      {Step::kVisit, "C:\\a\\b\\", {}},
        {Step::kBack, "", "C:\\a\\"},       {Step::kVisit, "C:\\a\\", {}}, // the arrival the step causes
        {Step::kBack, "", "C:\\"},          {Step::kBack, "", std::nullopt},
        {Step::kForward, "", "C:\\a\\"},    {Step::kForward, "", "C:\\a\\b\\"},
        {Step::kForward, "", std::nullopt}, {Step::kBack, "", "C:\\a\\"},
        {Step::kVisit, "D:\\", {}},         {Step::kForward, "", std::nullopt},
        {Step::kBack, "", "C:\\a\\"},       {Step::kBack, "", "C:\\"},
    };
    fw::NavigationHistory history;
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        if (step.kind == Step::kVisit)
            history.Visit(step.place);
        else
            EXPECT_EQ(step.kind == Step::kBack ? history.Back() : history.Forward(), step.leadsTo);
    }
}

} // namespace
