// The program's numbered strings. Texts are kept here in UTF-8 and handed out
// as Windows-1251, the program's own encoding.
#ifndef ABONIX_RES_STRING_TABLE_H_
#define ABONIX_RES_STRING_TABLE_H_

#include <string>

#include "res/command_ids.h"

namespace abonix {

// The prompts of the menu commands are the strings numbered as the commands
// (res/command_ids.h): 32771-32773 and 32776.
enum StringId : int {
  IDS_ABOUTBOX = 101,         // "&О программе..."
  IDS_ABOUT_PROMPT = 102,     // "информация о программе"
  IDS_EXPORT_FILTER = 32774,  // save dialog filter
  IDS_EXPORT_FAILED = 32775,  // "Не могу сохранить файл экспорта"
  IDS_NOT_IN_BASE = 32777,    // owner search: a name not in the directory
  IDS_LONG_SEARCH = 32778,    // long-search confirmation
  IDS_BAD_PHONE = 32779,      // phone input rejected
  IDS_SIX_WILDCARDS = 32780,  // six wildcards refused
};

// The string with that number in Windows-1251, or the empty string.
std::string LoadString(int id);
// The same in UTF-8.
const char* LoadStringUtf8(int id);

}  // namespace abonix

#endif  // ABONIX_RES_STRING_TABLE_H_
