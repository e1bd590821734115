/*
 * Checks the window-title texts against UTF-8 expectations. Each function returns Windows-1251, so
 * every result goes through Cp1251ToUtf8 before it is compared. The title cases cover the idle and
 * found states with percent and millisecond suffixes, and the menu cases cover prompt lookup and
 * which item ids show a prompt.
 */
#include "search/status_text.h"

#include <gtest/gtest.h>

#include "directory/cp1251.h"

namespace abonix {
namespace {

// Lets the expected titles be written as UTF-8 literals in this source.
std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(StatusTextTest, Titles) {
  const std::string base = BaseTitle("Zvon", 1000000);
  EXPECT_EQ(Utf8(base), "Zvon (1000000 записей)");
  EXPECT_EQ(Utf8(BaseTitle("Zvon", 1)), "Zvon (1 записей)");  // one word for every count
  // In percent mode the value is doubled and capped at 100, so 50 and 60 both give 100% and 1
  // gives 2%. A found value of -1 keeps the idle text, yet a value of 7 still adds a millisecond
  // suffix to it.
  struct Case {
    int found, value;
    bool percent;
    const char* title;
  } cases[] = {
      {-1, -1, false, "Zvon (1000000 записей) - справочник мобильных телефонов"},
      {5, 50, true, "Zvon (1000000 записей): найдено 5 (100%)"},
      {5, 60, true, "Zvon (1000000 записей): найдено 5 (100%)"},
      {5, 1, true, "Zvon (1000000 записей): найдено 5 (2%)"},
      {3, 0, true, "Zvon (1000000 записей): найдено 3 (0%)"},
      {0, 0, false, "Zvon (1000000 записей): найдено 0 (0 мс)"},
      {-1, 7, false, "Zvon (1000000 записей) - справочник мобильных телефонов (7 мс)"},
      {12, -1, false, "Zvon (1000000 записей): найдено 12"},
      {12, 1234, false, "Zvon (1000000 записей): найдено 12 (1234 мс)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(StatusText(base, c.found, c.value, c.percent)), c.title);
}

TEST(StatusTextTest, MenuPrompts) {
  const std::string base = BaseTitle("Zvon", 3);
  EXPECT_EQ(Utf8(PromptText(base, MenuPrompt(32776))),
            "Zvon (3 записей) - искать другие телефоны этого человека");
  EXPECT_EQ(Utf8(MenuPrompt(16)), "информация о программе");
  EXPECT_EQ(Utf8(MenuPrompt(32771)), "скопировать в буфер обмена текущий элемент");
  EXPECT_EQ(Utf8(MenuPrompt(32772)), "скопировать в буфер обмена все содержимое списка");
  EXPECT_EQ(Utf8(MenuPrompt(32773)), "сохранить в файл все содержимое списка");
  // An unknown id yields an empty prompt, so only the " - " separator follows the base title.
  EXPECT_EQ(Utf8(PromptText(base, MenuPrompt(999))), "Zvon (3 записей) - ");  // no such string
  EXPECT_TRUE(MenuItemHasPrompt(32771));
  EXPECT_TRUE(MenuItemHasPrompt(16));
  EXPECT_FALSE(MenuItemHasPrompt(0));       // separator or closing menu
  EXPECT_FALSE(MenuItemHasPrompt(0xF010));  // a system command such as Move
}

}  // namespace
}  // namespace abonix
