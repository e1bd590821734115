// How an owner search uses the typed surname, and everything that belongs to
// each way: the search-mode box's entry, the name `zvon find --mode` takes,
// and the match rule of the scans.
#ifndef ABONIX_SEARCH_SURNAME_MODE_H_
#define ABONIX_SEARCH_SURNAME_MODE_H_

#include <array>
#include <optional>
#include <string_view>

namespace abonix {

enum class SurnameMode {
  kExact,      // the whole surname, through the name lookup
  kPart,       // surnames containing the text
  kBeginning,  // surnames beginning with it
  kEnd,        // surnames ending with it
};

struct SurnameModeInfo {
  SurnameMode mode;
  const char* label;     // the search-mode box's entry, Windows-1251
  const char* cli_name;  // zvon find --mode
};

// In the order of the search-mode box.
inline constexpr std::array<SurnameModeInfo, 4> kSurnameModes = {{
    {SurnameMode::kExact, "\xF2\xEE\xF7\xED\xFB\xE9", "exact"},  // точный
    {SurnameMode::kPart, "\xF7\xE0\xF1\xF2\xFC \xF4\xE0\xEC\xE8\xEB\xE8\xE8",
     "part"},  // часть фамилии
    {SurnameMode::kBeginning, "\xED\xE0\xF7\xE0\xEB\xEE \xF4\xE0\xEC\xE8\xEB\xE8\xE8",
     "begin"},  // начало фамилии
    {SurnameMode::kEnd, "\xEA\xEE\xED\xE5\xF6 \xF4\xE0\xEC\xE8\xEB\xE8\xE8",
     "end"},  // конец фамилии
}};

// The mode of the search-mode box's entry at index; no entry (-1) searches
// the whole surname.
SurnameMode SurnameModeAt(int box_index);

// The mode zvon calls name, if any.
std::optional<SurnameMode> SurnameModeNamed(std::string_view name);

// True when a scan in mode takes surname for the typed text. The exact mode
// compares whole texts (its searches go through the name lookup instead).
bool SurnameMatches(SurnameMode mode, std::string_view surname, std::string_view typed);

}  // namespace abonix

#endif  // ABONIX_SEARCH_SURNAME_MODE_H_
