#pragma once
// The one way the program shows a message box, so that tests can answer in place of a user.
#include <windows.h>

#include <functional>
#include <string>

namespace fw {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    std::string choice; // the OK button's label in a choice box, empty in a plain one
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;

// Shows the text with the application's title as caption; returns the button pressed (IDOK, ...).
int ShowMessageBox(HWND owner, const std::string& text, UINT type = MB_OK);
// Shows the string-table entry with that id.
int ShowMessageBox(HWND owner, UINT stringId, UINT type = MB_OK);

// A box that offers one thing to do: its OK button, labelled `choice`, beside Cancel. IDOK when
// the user takes it.
int ShowChoiceBox(HWND owner, const std::string& text, const std::string& choice);

// While an answerer is installed, it receives every request instead of the user. Returns the previous one.
MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The caption of every message box.
void SetMessageBoxCaption(std::string caption);

} // namespace fw
