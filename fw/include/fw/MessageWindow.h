#pragma once
// A message-only window of the thread that makes it: other threads send it messages to have
// their work done on that thread, and wait for the answer.
#include "fw/Wnd.h"

#include <functional>

namespace fw {

class MessageWindow final : public Wnd {
public:
    // Returns true when it handled the message, with the answer in `result`.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    explicit MessageWindow(Handler handler);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Handler handler_;
};

} // namespace fw
