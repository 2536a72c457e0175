#pragma once
// Answers the program's message boxes in place of a user, from a script per test, and records
// every box that was shown.
#include "fw/MessageBox.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillet::testing {

class MessageBoxScript {
public:
    // Installs itself as the answerer; unscripted boxes are answered with `unscripted`.
    explicit MessageBoxScript(int unscripted = IDOK);
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // The answers to the next boxes, in order.
    void Answer(std::initializer_list<int> buttons);
    // Runs before each box is answered, on the thread that shows it (e.g. to press Cancel meanwhile).
    void OnShow(std::function<void(const fw::MessageBoxRequest&)> action);

    std::vector<fw::MessageBoxRequest> Shown() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    int Respond(const fw::MessageBoxRequest& request);

    mutable std::mutex mutex_;
    int unscripted_;
    std::deque<int> answers_;
    std::vector<fw::MessageBoxRequest> shown_;
    std::function<void(const fw::MessageBoxRequest&)> onShow_;
    fw::MessageBoxAnswerer previous_;
};

} // namespace quillet::testing
