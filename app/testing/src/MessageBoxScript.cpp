/*
 * Replaces the program's message-box answerer while it lives and puts the earlier one back when it
 * ends. Each box is recorded and takes the next scripted answer, or the unscripted default once
 * the script is used up. The mutex guards every member because boxes may be shown on worker
 * threads.
 */
#include "app/testing/MessageBoxScript.h"

#include <utility>

namespace quillet::testing {

MessageBoxScript::MessageBoxScript(int unscripted) : unscripted_(unscripted)
{
    previous_ = fw::SetMessageBoxAnswerer([this](const fw::MessageBoxRequest& request) { return Respond(request); });
}

MessageBoxScript::~MessageBoxScript() { fw::SetMessageBoxAnswerer(std::move(previous_)); }

void MessageBoxScript::Answer(std::initializer_list<int> buttons)
{
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), buttons);
}

void MessageBoxScript::OnShow(std::function<void(const fw::MessageBoxRequest&)> action)
{
    std::lock_guard lock(mutex_);
    onShow_ = std::move(action);
}

std::vector<fw::MessageBoxRequest> MessageBoxScript::Shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> MessageBoxScript::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& request : Shown())
        texts.push_back(request.text);
    return texts;
}

// Only the record is cleared; queued answers stay.
void MessageBoxScript::Clear()
{
    std::lock_guard lock(mutex_);
    shown_.clear();
}

int MessageBoxScript::Respond(const fw::MessageBoxRequest& request)
{
    std::function<void(const fw::MessageBoxRequest&)> action;
    int answer = 0;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(request);
        // The action is copied under the lock and run after it is released, so it may call Shown,
        // Answer or Clear without deadlock.
        action = onShow_;
        answer = unscripted_;
        // After Answer({IDYES, IDNO}), three boxes get IDYES, then IDNO, then the unscripted
        // default.
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
    }
    if (action)
        action(request);
    return answer;
}

} // namespace quillet::testing
