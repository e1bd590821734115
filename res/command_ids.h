// The commands of the viewer's menus. The prompt a highlighted command shows
// in the title is the string numbered as the command (the About item's is
// string 102), so these numbers are also string numbers.
#ifndef ABONIX_RES_COMMAND_IDS_H_
#define ABONIX_RES_COMMAND_IDS_H_

namespace abonix {

enum CommandId : int {
  IDM_ABOUTBOX = 16,          // the About item of the window's menu
  ID_CMD_COPY_ITEM = 32771,   // "&Скопировать в буфер"
  ID_CMD_COPY_ALL = 32772,    // "Скопировать &все"
  ID_CMD_SAVE_ALL = 32773,    // "Сохранить все в &файл"
  ID_CMD_FIND_OTHER = 32776,  // "&Искать другие телефоны"
};

}  // namespace abonix

#endif  // ABONIX_RES_COMMAND_IDS_H_
