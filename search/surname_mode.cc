/*
 * Maps the search-mode box index and the command-line mode name onto SurnameMode through the
 * shared kSurnameModes table. It also applies each mode's byte-wise match rule to a surname.
 */
#include "search/surname_mode.h"

namespace abonix {

SurnameMode SurnameModeAt(int box_index) {
  // Any index outside the table, such as -1 when nothing is selected, falls back to exact.
  if (box_index < 0 || box_index >= static_cast<int>(kSurnameModes.size()))
    return SurnameMode::kExact;
  return kSurnameModes[box_index].mode;
}

std::optional<SurnameMode> SurnameModeNamed(std::string_view name) {
  for (const SurnameModeInfo& info : kSurnameModes) {
    if (name == info.cli_name) return info.mode;
  }
  return std::nullopt;
}

bool SurnameMatches(SurnameMode mode, std::string_view surname, std::string_view typed) {
  switch (mode) {
    case SurnameMode::kExact:
      return surname == typed;
    case SurnameMode::kPart:
      return surname.find(typed) != std::string_view::npos;
    case SurnameMode::kBeginning:
      return surname.starts_with(typed);
    case SurnameMode::kEnd:
      return surname.ends_with(typed);
  }
  return false;
}

}  // namespace abonix
