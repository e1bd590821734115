// The identifiers of the main window's controls, and the commands of its menus.
#ifndef ABONIX_UI_CONTROL_IDS_H_
#define ABONIX_UI_CONTROL_IDS_H_

namespace abonix {

enum ControlId : int {
  IDC_SEARCH_BUTTON = 1,     // "Искать": the OK command, which is the search
  IDC_LIST = 1001,           // results list
  IDC_SURNAME = 1002,        // surname box
  IDC_FIRST_NAME = 1003,     // first-name box
  IDC_PHONE = 1004,          // phone box
  IDC_RESULTS_FRAME = 1005,  // "Результаты поиска"
  IDC_OWNER_GROUP = 1006,    // "Поиск по владельцу"
  IDC_PATRONYMIC = 1007,     // patronymic box
  IDC_PATRONYMIC_LABEL = 1011,
  IDC_MODE_FRAME = 1012,   // the untitled frame around the search-mode box and the button
  IDC_SEARCH_MODE = 1014,  // search-mode box
  IDC_FIRST_NAME_LABEL = 1015,
  IDC_PHONE_GROUP = 1017,  // "Поиск по телефону"
};

enum CommandId : int {
  IDM_ABOUTBOX = 16,          // the About item of the window's menu
  ID_CMD_COPY_ITEM = 32771,   // "&Скопировать в буфер"
  ID_CMD_COPY_ALL = 32772,    // "Скопировать &все"
  ID_CMD_SAVE_ALL = 32773,    // "Сохранить все в &файл"
  ID_CMD_FIND_OTHER = 32776,  // "&Искать другие телефоны"
};

}  // namespace abonix

#endif  // ABONIX_UI_CONTROL_IDS_H_
