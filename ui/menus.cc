/*
 * Builds the row context menu and the window menu. Each action carries its command number as data
 * and an object name of the form "command<number>", and FindCommand finds an action by that
 * number. Each menu gets its own proxy style so that disabled items can still be highlighted.
 */
#include "ui/menus.h"

#include <QMenu>
#include <QProxyStyle>

#include "res/string_table.h"
#include "ui/control_ids.h"

namespace abonix {
namespace {

QAction* AddCommand(QMenu* menu, const QString& text, int command) {
  QAction* action = menu->addAction(text);
  // FindCommand reads this number back through data().
  action->setData(command);
  // Command 5, for example, is named "command5", which findChild can look up.
  action->setObjectName(QStringLiteral("command%1").arg(command));
  return action;
}

// Greyed items can still be highlighted, and so show their prompts, as in
// the platform's menus.
class MenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // Returns 1 for every widget using this style, so greyed items accept the highlight.
    if (hint == QStyle::SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QMenu* NewMenu(QWidget* parent, const char* name) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QLatin1String(name));
  auto* style = new MenuStyle;
  // setStyle does not take ownership, so the menu is made the style's parent and deletes it.
  style->setParent(menu);  // goes with the menu
  menu->setStyle(style);
  return menu;
}

}  // namespace

QMenu* CreateRowMenu(QWidget* parent) {
  QMenu* menu = NewMenu(parent, "rowMenu");
  AddCommand(menu, QStringLiteral("&Искать другие телефоны"), ID_CMD_FIND_OTHER);
  menu->addSeparator();
  AddCommand(menu, QStringLiteral("&Скопировать в буфер"), ID_CMD_COPY_ITEM);
  AddCommand(menu, QStringLiteral("Скопировать &все"), ID_CMD_COPY_ALL);
  menu->addSeparator();
  AddCommand(menu, QStringLiteral("Сохранить все в &файл"), ID_CMD_SAVE_ALL);
  return menu;
}

QMenu* CreateWindowMenu(QWidget* parent) {
  QMenu* menu = NewMenu(parent, "windowMenu");
  // This text comes from the string table as UTF-8; the row menu's texts are literals.
  AddCommand(menu, QString::fromUtf8(LoadStringUtf8(IDS_ABOUTBOX)), IDM_ABOUTBOX);
  return menu;
}

QAction* FindCommand(const QMenu* menu, int command) {
  for (QAction* action : menu->actions()) {
    // Separators are skipped, because their empty data converts to 0 and would match command 0.
    if (!action->isSeparator() && action->data().toInt() == command) return action;
  }
  return nullptr;
}

}  // namespace abonix
