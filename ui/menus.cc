#include "ui/menus.h"

#include <QMenu>

#include "res/string_table.h"
#include "ui/control_ids.h"

namespace abonix {
namespace {

QAction* AddCommand(QMenu* menu, const QString& text, int command) {
  QAction* action = menu->addAction(text);
  action->setData(command);
  action->setObjectName(QStringLiteral("command%1").arg(command));
  return action;
}

}  // namespace

QMenu* CreateRowMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("rowMenu"));
  AddCommand(menu, QStringLiteral("&Искать другие телефоны"), ID_CMD_FIND_OTHER);
  menu->addSeparator();
  AddCommand(menu, QStringLiteral("&Скопировать в буфер"), ID_CMD_COPY_ITEM);
  AddCommand(menu, QStringLiteral("Скопировать &все"), ID_CMD_COPY_ALL);
  menu->addSeparator();
  AddCommand(menu, QStringLiteral("Сохранить все в &файл"), ID_CMD_SAVE_ALL);
  return menu;
}

QMenu* CreateWindowMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("windowMenu"));
  AddCommand(menu, QString::fromUtf8(LoadStringUtf8(IDS_ABOUTBOX)), IDM_ABOUTBOX);
  return menu;
}

QAction* FindCommand(const QMenu* menu, int command) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->data().toInt() == command) return action;
  }
  return nullptr;
}

}  // namespace abonix
