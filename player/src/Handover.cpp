/*
 * Lets a second start of the player pass its file to the one already running: it finds the window
 * by class, sends the path as UTF-16 in a tagged WM_COPYDATA, and on acceptance restores and
 * raises that window. The receiving side checks the tag and byte count before turning the bytes
 * back into UTF-8.
 */
#include "player/Handover.h"

#include "fw/Unicode.h"

namespace quillet::player {
namespace {

// Tells our hand-over apart from whatever else another program may copy to the window.
constexpr ULONG_PTR kHandOverTag = 0x51504C59;
constexpr UINT kHandOverTimeoutMs = 10'000;

} // namespace

HWND FindRunningPlayer() { return ::FindWindowW(kPlayerWindowClass, nullptr); }

bool HandOver(HWND running, const std::string& path)
{
    const std::wstring text = fw::Utf16(path);
    COPYDATASTRUCT data{};
    data.dwData = kHandOverTag;
    // UTF-16 length without a terminator, e.g. 5 characters give 10 bytes; the receiver reads
    // exactly that many.
    data.cbData = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(text.data());
    DWORD_PTR taken = 0;
    // A hung receiver or one slower than ten seconds fails the send, and one returning FALSE
    // leaves taken at zero; both give false.
    if (!::SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                               kHandOverTimeoutMs, &taken) ||
        !taken)
        return false;
    if (::IsIconic(running))
        ::ShowWindow(running, SW_RESTORE);
    ::SetForegroundWindow(running);
    return true;
}

std::optional<std::string> HandedOverPath(const COPYDATASTRUCT& data)
{
    if (data.dwData != kHandOverTag || data.cbData % sizeof(wchar_t) != 0 || (data.cbData > 0 && !data.lpData))
        return std::nullopt;
    return fw::Utf8(std::wstring_view(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t)));
}

} // namespace quillet::player
