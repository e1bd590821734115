// The search command without a window: the form's state goes in, the record
// indices found and an outcome come out. The viewer and `zvon find` both run it.
#ifndef ABONIX_SEARCH_SEARCH_COMMAND_H_
#define ABONIX_SEARCH_SEARCH_COMMAND_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "directory/phone_base.h"
#include "directory/status.h"
#include "search/surname_mode.h"

namespace abonix {

// What the search reads of one name box: its text as typed (Windows-1251) and
// its list selection, which the viewer reports only while the box shows the
// selected entry's text. A selection carries the selected entry's item data,
// the name's array index; a selection that is not a valid entry gives -1.
struct NameBoxState {
  std::string text;
  bool has_selection = false;
  int item_data = -1;
  // The typed text held characters that Windows-1251 lacks: it names nothing
  // in the directory, whatever text says.
  bool foreign = false;
};

// The form as the search command reads it.
struct SearchForm {
  std::string phone;           // the phone box's text
  bool phone_foreign = false;  // it held characters Windows-1251 lacks: not a number
  NameBoxState surname, first_name, patronymic;
  SurnameMode surname_mode = SurnameMode::kExact;
  bool owner_mode = false;
};

enum class FocusBox { kNone, kSurname, kFirstName, kPatronymic };

struct SearchOutcome {
  enum class Kind {
    kResults,   // a search ran: found and elapsed_ms are set
    kMessage,   // input refused, or no memory: message_id, message, out_of_memory and focus are set
    kAbout,     // the surname "fygzxjzs" alone: show the About window, clear the surname
    kDeclined,  // the long-search confirmation was answered No
  };
  Kind kind = Kind::kResults;
  int found = 0;
  int elapsed_ms = 0;
  int message_id = 0;
  std::string message;  // Windows-1251
  // The message is the out-of-memory one (message_id 0), not a refused input.
  bool out_of_memory = false;
  FocusBox focus = FocusBox::kNone;
};

// How the command talks to whoever runs it. Every callback may be empty.
struct SearchCallbacks {
  // Asked before a scan for a surname of two characters or fewer; the text is
  // the question (Windows-1251). True means Yes. Empty: Yes.
  std::function<bool(const std::string& question)> confirm;
  // Every title change the command makes, in order, as the arguments of the
  // title's status form: the idle form at the start of an owner search, the
  // progress reports, and the final count and time.
  std::function<void(int found, int value, bool percent)> status;
  // True when a long operation starts (the wait cursor), false when it ends.
  std::function<void(bool busy)> busy;
};

// The message of a search that ran out of memory (message_id 0).
inline constexpr const char kMsgOutOfMemoryUtf8[] = "Недостаточно памяти для поиска";

// Runs the search. results is emptied first and receives the record indices
// in the order found (the list shows them back to front). Running out of
// memory gives a message outcome, never an exception.
SearchOutcome RunSearch(const CPhoneBase& base, const SearchForm& form,
                        const SearchCallbacks& callbacks, std::vector<int32_t>* results);

// Runs the search of each form, as RunSearch would, and calls done(k,
// outcome, results) for forms[k] in order. Exact-number searches are answered
// together, by one pass over the records when the number index is not built;
// when many forms need a pass over the records each, the indexes are built
// first.
void RunSearches(
    const CPhoneBase& base, const std::vector<SearchForm>& forms, const SearchCallbacks& callbacks,
    const std::function<void(size_t, const SearchOutcome&, const std::vector<int32_t>&)>& done);

// The hidden surname that opens the About window instead of searching.
inline constexpr const char kAboutSurname[] = "fygzxjzs";

}  // namespace abonix

#endif  // ABONIX_SEARCH_SEARCH_COMMAND_H_
