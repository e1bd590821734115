// The window title, which is the program's status line. All texts are
// Windows-1251.
#ifndef ABONIX_SEARCH_STATUS_TEXT_H_
#define ABONIX_SEARCH_STATUS_TEXT_H_

#include <string>
#include <string_view>

namespace abonix {

// "%s (%i записей)" from the window's caption and the record count.
std::string BaseTitle(std::string_view caption, int record_count);

// The title for found (-1: idle) and value (-1: none): the idle text or
// "<base>: найдено <found>", then " (<value*2, at most 100>%)" with percent or
// " (<value> мс)" without, when value >= 0.
std::string StatusText(std::string_view base_title, int found, int value, bool percent);

// "<base> - <prompt>": a menu item's prompt in the title.
std::string PromptText(std::string_view base_title, std::string_view prompt);

// The prompt shown for a highlighted menu item: the string with the item's
// number, string 102 for the About item (16); empty when there is no such string.
std::string MenuPrompt(int item_id);

// True when a highlighted item shows a prompt (its id is non-zero and below
// 60000); otherwise the title returns to its idle form.
bool MenuItemHasPrompt(int item_id);

}  // namespace abonix

#endif  // ABONIX_SEARCH_STATUS_TEXT_H_
