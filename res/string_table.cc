/*
 * Maps each string number to a fixed UTF-8 literal. LoadString passes that literal through
 * Utf8ToCp1251, so callers get the Windows-1251 form as a new std::string on every call.
 */
#include "res/string_table.h"

#include "directory/cp1251.h"

namespace abonix {

const char* LoadStringUtf8(int id) {
  switch (id) {
    case IDS_ABOUTBOX:
      return "&О программе...";
    case IDS_ABOUT_PROMPT:
      return "информация о программе";
    case ID_CMD_COPY_ITEM:
      return "скопировать в буфер обмена текущий элемент";
    case ID_CMD_COPY_ALL:
      return "скопировать в буфер обмена все содержимое списка";
    case ID_CMD_SAVE_ALL:
      return "сохранить в файл все содержимое списка";
    case IDS_EXPORT_FILTER:
      // The description and pattern pairs are separated by '|', and a doubled '|' ends the list.
      return "Text files (*.txt)|*.txt|All Files (*.*)|*.*||";
    case IDS_EXPORT_FAILED:
      return "Не могу сохранить файл экспорта";
    case ID_CMD_FIND_OTHER:
      return "искать другие телефоны этого человека";
    case IDS_NOT_IN_BASE:
      return "Элементы вашего запроса отсутствуют в базе";
    case IDS_LONG_SEARCH:
      return "Поиск может занять много времени...\n\nВы уверены?";
    case IDS_BAD_PHONE:
      return "Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,\n"
             "в шаблоне номера разрешено использовать символ '?'";
    case IDS_SIX_WILDCARDS:
      return "На это я пойтить не могу!";
    default:
      // An unknown number yields an empty literal, never a null pointer, so LoadString returns an
      // empty string for it.
      return "";
  }
}

std::string LoadString(int id) { return Utf8ToCp1251(LoadStringUtf8(id)); }

}  // namespace abonix
