// The program's numbered strings. Texts are kept here in UTF-8 and handed out
// as Windows-1251, the program's own encoding.
#ifndef ABONIX_RES_STRING_TABLE_H_
#define ABONIX_RES_STRING_TABLE_H_

#include <string>

namespace abonix {

enum StringId : int {
  IDS_ABOUTBOX = 101,           // "&О программе..."
  IDS_ABOUT_PROMPT = 102,       // "информация о программе"
  ID_COPY_ITEM = 32771,         // prompt of "&Скопировать в буфер"
  ID_COPY_ALL = 32772,          // prompt of "Скопировать &все"
  ID_SAVE_ALL = 32773,          // prompt of "Сохранить все в &файл"
  IDS_EXPORT_FILTER = 32774,    // save dialog filter
  IDS_EXPORT_FAILED = 32775,    // "Не могу сохранить файл экспорта"
  ID_FIND_OTHER_PHONES = 32776, // prompt of "&Искать другие телефоны"
  IDS_NOT_IN_BASE = 32777,      // owner search: a name not in the directory
  IDS_LONG_SEARCH = 32778,      // long-search confirmation
  IDS_BAD_PHONE = 32779,        // phone input rejected
  IDS_SIX_WILDCARDS = 32780,    // six wildcards refused
};

// The string with that number in Windows-1251, or the empty string.
std::string LoadString(int id);
// The same in UTF-8.
const char* LoadStringUtf8(int id);

}  // namespace abonix

#endif  // ABONIX_RES_STRING_TABLE_H_
