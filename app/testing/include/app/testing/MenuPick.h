#pragma once
// Answers the next popup menu this thread shows, from inside the menu's modal loop, as the user
// does with the keyboard: reads its items, then types the mnemonic of the item to choose, or
// closes the menu without a choice.
#include <windows.h>

#include <string>
#include <vector>

namespace quillet::testing {

class MenuPick {
public:
    struct Item {
        UINT id;
        std::string text;
        bool enabled;
    };

    // `command` 0: close the menu without choosing.
    explicit MenuPick(UINT command);
    ~MenuPick();
    MenuPick(const MenuPick&) = delete;
    MenuPick& operator=(const MenuPick&) = delete;

    bool Shown() const { return shown_; }
    // The menu's items as it showed them, separators left out.
    const std::vector<Item>& Items() const { return items_; }
    // The item of a command, or null when the menu did not have it.
    const Item* Find(UINT id) const;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline UINT command_ = 0;
    static inline bool shown_ = false;
    static inline std::vector<Item> items_;
    UINT_PTR timer_ = 0;
};

} // namespace quillet::testing
