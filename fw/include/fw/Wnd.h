#pragma once
// The window base: one C++ object per window, a virtual message handler, subclassing of
// existing windows, and command and notification routing with reflection to the child
// control that sent them.
#include <windows.h>

#include <string>
#include <string_view>

namespace fw {

struct CreateParams {
    const wchar_t* className = nullptr; // null: the class registered for Wnd objects
    const wchar_t* title = L"";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT}; // left, top, width, height
    HWND parent = nullptr;
    UINT_PTR idOrMenu = 0;
};

class Wnd {
public:
    Wnd() = default;
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;
    virtual ~Wnd();

    HWND Handle() const { return hwnd_; }
    static Wnd* FromHandle(HWND hwnd);

    // Creates a window of the given class (our own class when none is named) bound to this object.
    bool Create(const CreateParams& params);
    // Binds this object to an existing window and routes its messages through WindowProc first.
    void Subclass(HWND hwnd);
    void Destroy();

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(hwnd_, message, wParam, lParam);
    }
    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(hwnd_, message, wParam, lParam) != FALSE;
    }
    HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
    RECT ClientRect() const;
    RECT WindowRectIn(HWND reference) const; // the window rectangle in the reference window's client coordinates
    std::string Text() const;
    bool SetText(std::string_view text) const;

    // The name of the window class that Create uses when no other is named.
    static const wchar_t* DefaultClassName();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // Commands and notifications from children; return true when handled (result set).
    virtual bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result);
    virtual bool OnNotify(NMHDR& header, LRESULT& result);
    // A message a child control sent to its parent, offered back to the control first.
    virtual bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    friend LRESULT CALLBACK WndProcThunk(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK DialogProcThunk(HWND, UINT, WPARAM, LPARAM);
    void Attach(HWND hwnd, WNDPROC previous);
    void Detach();
    bool Reflect(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND hwnd_ = nullptr;
    WNDPROC previous_ = nullptr;
};

LRESULT CALLBACK WndProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class whose windows are Wnd objects (created through Wnd::Create); once per name.
bool RegisterWndClass(const wchar_t* className, HICON icon = nullptr);

// Any window's text, read and set in UTF-8.
std::string TextOf(HWND window);
bool SetTextOf(HWND window, std::string_view text);

} // namespace fw
