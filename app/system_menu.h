// The window's system menu, where the platform lets a program add to it
// (Windows); elsewhere the window manager owns that menu and these do nothing.
#ifndef ABONIX_APP_SYSTEM_MENU_H_
#define ABONIX_APP_SYSTEM_MENU_H_

#include <string>

class QWidget;

namespace abonix {

// Appends a separator and the item text with command id to window's system
// menu, unless text is empty or the window has no such menu.
void AppendToSystemMenu(QWidget* window, const std::u16string& text, int command);

// What a native window message means for the system menu.
struct SystemMenuMessage {
  enum class Kind { kOther, kCommand, kMenuSelect };
  Kind kind = Kind::kOther;
  int command = 0;  // kCommand: the command with its low four bits cleared
  int item = 0;     // kMenuSelect: the highlighted item, 0 when the menu closes
};
SystemMenuMessage ReadSystemMenuMessage(const void* native_message);

}  // namespace abonix

#endif  // ABONIX_APP_SYSTEM_MENU_H_
