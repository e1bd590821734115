// The identifiers of the main window's controls; the commands of its menus
// are numbered in res/command_ids.h.
#ifndef ABONIX_UI_CONTROL_IDS_H_
#define ABONIX_UI_CONTROL_IDS_H_

#include "res/command_ids.h"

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

}  // namespace abonix

#endif  // ABONIX_UI_CONTROL_IDS_H_
