/*
 * Adds one command to a window's Windows system menu and reads the native messages that report its
 * choice or highlighting. On other platforms, both functions do nothing and return an empty
 * message.
 */
#include "app/system_menu.h"

#include <QWidget>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#endif

namespace abonix {

#ifdef Q_OS_WIN

void AppendToSystemMenu(QWidget* window, const std::u16string& text, int command) {
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
  if (menu == nullptr || text.empty()) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, UINT_PTR(command), reinterpret_cast<const wchar_t*>(text.c_str()));
}

SystemMenuMessage ReadSystemMenuMessage(const void* native_message) {
  const MSG* msg = static_cast<const MSG*>(native_message);
  SystemMenuMessage result;
  if (msg->message == WM_SYSCOMMAND) {
    result.kind = SystemMenuMessage::Kind::kCommand;
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the id is compared.
    result.command = int(msg->wParam & 0xFFF0);
  } else if (msg->message == WM_MENUSELECT) {
    result.kind = SystemMenuMessage::Kind::kMenuSelect;
    // A high word of 0xFFFF with a null menu handle is how Windows reports that the menu closed.
    // It reads as item 0.
    const bool closing = HIWORD(msg->wParam) == 0xFFFF && msg->lParam == 0;
    result.item = closing ? 0 : int(LOWORD(msg->wParam));
  }
  return result;
}

#else

void AppendToSystemMenu(QWidget*, const std::u16string&, int) {}

SystemMenuMessage ReadSystemMenuMessage(const void*) { return {}; }

#endif

}  // namespace abonix
