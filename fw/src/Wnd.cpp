/*
 * Binds C++ window objects to Win32 windows. The object pointer is stored as a window property,
 * FromHandle finds it again, and WndProcThunk routes each message to the object's WindowProc.
 * Windows of this module's classes bind at WM_NCCREATE from the create parameter. System-class
 * windows are subclassed right after creation, and their old procedure is kept for Default.
 * WindowProc offers command, notify and draw-item messages to the child's own object before the
 * parent's handlers. The binding ends at WM_NCDESTROY or when the object is destroyed.
 */
#include "fw/Wnd.h"

#include "fw/Unicode.h"

namespace fw {
namespace {

constexpr const wchar_t* kObjectProperty = L"fw.Wnd";
constexpr const wchar_t* kClassName = L"QuilletWnd";

void RegisterDefaultClass()
{
    // A function-local static registers the class once, on first use, and its initialization is
    // thread-safe.
    static const bool registered = RegisterWndClass(kClassName);
    (void)registered;
}

} // namespace

bool RegisterWndClass(const wchar_t* className, HICON icon)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A class that is already registered counts as success, so any number of windows can ask for
    // the same class.
    if (::GetClassInfoExW(::GetModuleHandleW(nullptr), className, &wc))
        return true;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WndProcThunk;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system color takes the form COLOR_BTNFACE + 1.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    return ::RegisterClassExW(&wc) != 0;
}

// Destroying the object also destroys its window and drops the binding.
Wnd::~Wnd() { Destroy(); }

Wnd* Wnd::FromHandle(HWND hwnd) { return hwnd ? static_cast<Wnd*>(::GetPropW(hwnd, kObjectProperty)) : nullptr; }

const wchar_t* Wnd::DefaultClassName()
{
    RegisterDefaultClass();
    return kClassName;
}

bool Wnd::Create(const CreateParams& p)
{
    const wchar_t* className = p.className ? p.className : DefaultClassName();
    // this goes in as lpCreateParams so WndProcThunk can bind at WM_NCCREATE; rect.right and
    // rect.bottom are the width and height here.
    HWND hwnd =
        ::CreateWindowExW(p.exStyle, className, p.title, p.style, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom,
                          p.parent, reinterpret_cast<HMENU>(p.idOrMenu), ::GetModuleHandleW(nullptr), this);
    if (!hwnd)
        return false;
    if (!hwnd_) // a system class: bind after the fact
        Subclass(hwnd);
    return true;
}

void Wnd::Subclass(HWND hwnd)
{
    // SetWindowLongPtrW returns the previous procedure, which Default and Detach use.
    auto previous =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WndProcThunk)));
    Attach(hwnd, previous);
}

void Wnd::Attach(HWND hwnd, WNDPROC previous)
{
    hwnd_ = hwnd;
    previous_ = previous;
    ::SetPropW(hwnd, kObjectProperty, this);
}

void Wnd::Detach()
{
    if (!hwnd_)
        return;
    ::RemovePropW(hwnd_, kObjectProperty);
    // Only a real earlier procedure is put back. A window bound at WM_NCCREATE recorded
    // DefWindowProcW, so it keeps the thunk, which then finds no object.
    if (previous_ && previous_ != ::DefWindowProcW)
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    hwnd_ = nullptr;
}

void Wnd::Destroy()
{
    // IsWindow skips a window that is already gone, for instance one destroyed along with its
    // parent.
    if (hwnd_ && ::IsWindow(hwnd_))
        ::DestroyWindow(hwnd_);
    Detach();
}

RECT Wnd::ClientRect() const
{
    RECT rc{};
    ::GetClientRect(hwnd_, &rc);
    return rc;
}

RECT Wnd::WindowRectIn(HWND reference) const
{
    RECT rc{};
    ::GetWindowRect(hwnd_, &rc);
    ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

std::string Wnd::Text() const { return TextOf(hwnd_); }

bool Wnd::SetText(std::string_view text) const { return SetTextOf(hwnd_, text); }

std::string TextOf(HWND window)
{
    // The length is only an upper bound; the count that GetWindowTextW returns sets the final
    // size, and a failed call gives empty text.
    std::wstring buffer(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = ::GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(static_cast<size_t>(length > 0 ? length : 0));
    return Utf8(buffer);
}

bool SetTextOf(HWND window, std::string_view text) { return ::SetWindowTextW(window, Utf16(text).c_str()) != FALSE; }

LRESULT Wnd::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a previous procedure, the message goes to DefWindowProcW.
    return ::CallWindowProcW(previous_ ? previous_ : ::DefWindowProcW, hwnd_, message, wParam, lParam);
}

bool Wnd::Reflect(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A window never reflects to itself, and a child without an object does not take the message.
    Wnd* target = child != hwnd_ ? FromHandle(child) : nullptr;
    return target && target->OnReflected(message, wParam, lParam, result);
}

LRESULT Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND: {
        auto control = reinterpret_cast<HWND>(lParam);
        // Menu and accelerator commands carry no control, so they go straight to OnCommand.
        if (control && Reflect(control, message, wParam, lParam, result))
            return result;
        if (OnCommand(LOWORD(wParam), HIWORD(wParam), control, result))
            return result;
        break;
    }
    case WM_NOTIFY: {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (Reflect(header.hwndFrom, message, wParam, lParam, result))
            return result;
        if (OnNotify(header, result))
            return result;
        break;
    }
    case WM_DRAWITEM: {
        auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Menu items have no child window to reflect to. A handled draw returns TRUE.
        if (item.CtlType != ODT_MENU && Reflect(item.hwndItem, message, wParam, lParam, result))
            return TRUE;
        break;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

bool Wnd::OnCommand(UINT, UINT, HWND, LRESULT&) { return false; }

bool Wnd::OnNotify(NMHDR&, LRESULT&) { return false; }

bool Wnd::OnReflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK WndProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Wnd* wnd = Wnd::FromHandle(hwnd);
    // An object binds on the first WM_NCCREATE; any message before it goes to DefWindowProcW.
    if (!wnd && message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        wnd = static_cast<Wnd*>(cs->lpCreateParams);
        if (wnd)
            wnd->Attach(hwnd, ::DefWindowProcW);
    }
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is a window's last message. The object handles it before the binding is
        // dropped.
        LRESULT result = wnd->WindowProc(message, wParam, lParam);
        wnd->Detach();
        return result;
    }
    return wnd->WindowProc(message, wParam, lParam);
}

} // namespace fw
