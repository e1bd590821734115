// The program's pop-up menus. Each command's action carries its command
// identifier as data (an int).
#ifndef ABONIX_UI_MENUS_H_
#define ABONIX_UI_MENUS_H_

class QAction;
class QMenu;
class QWidget;

namespace abonix {

// The results list's menu: "&Искать другие телефоны", a separator,
// "&Скопировать в буфер", "Скопировать &все", a separator,
// "Сохранить все в &файл".
QMenu* CreateRowMenu(QWidget* parent);

// The window's own menu, holding "&О программе..." (command 16).
QMenu* CreateWindowMenu(QWidget* parent);

// The action of a command in menu, or nullptr.
QAction* FindCommand(const QMenu* menu, int command);

}  // namespace abonix

#endif  // ABONIX_UI_MENUS_H_
