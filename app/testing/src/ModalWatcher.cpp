/*
 * A 50 ms thread timer, run from inside the dialog's modal loop, lets the first tick that finds a
 * visible dialog of this thread record its title, place and texts and then click the chosen
 * button. Only the watcher made last is served through current_.
 */
#include "app/testing/ModalWatcher.h"

#include "app/testing/Controls.h"
#include "fw/Wnd.h"

namespace quillet::testing {

ModalWatcher::ModalWatcher(int buttonId) : buttonId_(buttonId)
{
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 50, Tick);
}

ModalWatcher::~ModalWatcher()
{
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
}

void CALLBACK ModalWatcher::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalWatcher* self = current_;
    if (!self || self->seen_)
        return;
    HWND box = ShownDialog(::GetCurrentThreadId());
    if (!box)
        return;
    self->seen_ = true;
    self->title_ = fw::TextOf(box);
    ::GetWindowRect(box, &self->rect_);
    self->texts_ = StaticTexts(box);
    ::SendMessageW(::GetDlgItem(box, self->buttonId_), BM_CLICK, 0, 0);
}

} // namespace quillet::testing
