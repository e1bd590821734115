/*
 * Builds the window title's texts in Windows-1251: the base title with the record count, the
 * status form (idle or found count, then percent or milliseconds), prompt titles and menu prompts.
 * The fixed words are converted once and shared.
 */
#include "search/status_text.h"

#include <algorithm>

#include "directory/cp1251.h"
#include "res/string_table.h"

namespace abonix {
namespace {

// The title's fixed words, converted once.
struct Words {
  std::string records = Utf8ToCp1251(" записей)");
  std::string idle = Utf8ToCp1251(" - справочник мобильных телефонов");
  std::string found = Utf8ToCp1251(": найдено ");
  std::string ms = Utf8ToCp1251(" мс)");
};
const Words& W() {
  // Built on the first call and reused by every later one.
  static const Words words;
  return words;
}

}  // namespace

std::string BaseTitle(std::string_view caption, int record_count) {
  return std::string(caption) + " (" + std::to_string(record_count) + W().records;
}

std::string StatusText(std::string_view base_title, int found, int value, bool percent) {
  std::string text(base_title);
  // Found -1 is the idle form, as sent at the start of an owner search.
  if (found == -1) {
    text += W().idle;
  } else {
    text += W().found + std::to_string(found);
  }
  // A negative value adds no bracket.
  if (value >= 0) {
    if (percent) {
      // Value counts fiftieths: 25 gives 50%, and anything past 50 shows 100%.
      text += " (" + std::to_string(std::min(value * 100 / 50, 100)) + "%)";
    } else {
      text += " (" + std::to_string(value) + W().ms;
    }
  }
  return text;
}

std::string PromptText(std::string_view base_title, std::string_view prompt) {
  return std::string(base_title) + " - " + std::string(prompt);
}

bool MenuItemHasPrompt(int item_id) { return item_id != 0 && item_id < 60000; }

std::string MenuPrompt(int item_id) {
  return LoadString(item_id == 16 ? IDS_ABOUT_PROMPT : item_id);
}

}  // namespace abonix
