#include "search/search_command.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <new>

#include "directory/cp1251.h"
#include "res/string_table.h"

namespace abonix {
namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The phone box's value as a dialog reads it: leading blanks skipped, an
// optional sign, then decimal digits to the end of the text; anything else,
// or a value beyond int, reads as 0.
int DialogInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return 0;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

// A name key that matches no record (-1 would match any).
constexpr int kNoName = -2;

SearchOutcome Message(int id, FocusBox focus = FocusBox::kNone) {
  SearchOutcome outcome;
  outcome.kind = SearchOutcome::Kind::kMessage;
  outcome.message_id = id;
  outcome.message = LoadString(id);
  outcome.focus = focus;
  return outcome;
}

SearchOutcome Results(int found, int elapsed_ms) {
  SearchOutcome outcome;
  outcome.found = found;
  outcome.elapsed_ms = elapsed_ms;
  return outcome;
}

class Search {
 public:
  Search(const CPhoneBase& base, const SearchForm& form, const SearchCallbacks& callbacks,
         std::vector<int32_t>* results)
      : base_(base), form_(form), cb_(callbacks), results_(results) {}

  SearchOutcome Run();

 private:
  SearchOutcome PhoneSearch();
  SearchOutcome OwnerSearch();
  SearchOutcome ScanSurnames(int first_key, int patronymic_key);
  void Status(int found, int value, bool percent) const {
    if (cb_.status) cb_.status(found, value, percent);
  }
  void Busy(bool busy) const {
    if (cb_.busy) cb_.busy(busy);
  }
  SearchOutcome Finish() {
    int found = static_cast<int>(results_->size());
    int elapsed = ElapsedMs(start_);
    Status(found, elapsed, false);
    return Results(found, elapsed);
  }

  const CPhoneBase& base_;
  const SearchForm& form_;
  const SearchCallbacks& cb_;
  std::vector<int32_t>* results_;
  Clock::time_point start_;
};

bool AsksForAbout(const SearchForm& form) {
  return MbsICmp(form.surname.text, kAboutSurname) == 0 && form.first_name.text.empty() &&
         form.patronymic.text.empty();
}

bool SearchesOwner(const SearchForm& form) {
  return form.owner_mode && (!form.surname.text.empty() || !form.first_name.text.empty() ||
                             !form.patronymic.text.empty());
}

// Whether the phone text is refused before any search.
bool PhoneRefused(const std::string& text, int value, bool has_wildcard) {
  return (value <= 0 && !has_wildcard) || text.size() != 7 ||
         !((text[0] >= '1' && text[0] <= '9') || text[0] == '?');
}

// Whether the form runs an exact-number search, and for which number.
bool ExactNumberSearch(const SearchForm& form, int* number) {
  if (AsksForAbout(form) || SearchesOwner(form)) return false;
  const bool has_wildcard = form.phone.find('?') != std::string::npos;
  *number = DialogInt(form.phone);
  return !has_wildcard && !PhoneRefused(form.phone, *number, has_wildcard);
}

SearchOutcome Search::Run() {
  results_->clear();
  if (AsksForAbout(form_)) {
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::kAbout;
    return outcome;
  }
  start_ = Clock::now();
  if (SearchesOwner(form_)) return OwnerSearch();
  return PhoneSearch();
}

SearchOutcome Search::PhoneSearch() {
  const std::string& text = form_.phone;
  if (form_.phone_foreign) return Message(IDS_BAD_PHONE);
  bool has_wildcard = text.find('?') != std::string::npos;
  int value = DialogInt(text);
  if (PhoneRefused(text, value, has_wildcard)) return Message(IDS_BAD_PHONE);

  if (!has_wildcard) {
    // Only the last record of a number is reported, however many carry it.
    int index = base_.LastByNumber(value);
    if (index >= 0) results_->push_back(index);
    return Finish();
  }

  uint8_t pattern[7];
  int wildcards = 0;
  for (int j = 0; j < 7; ++j) {
    char c = text[j];
    if (c == '?') {
      pattern[j] = 255;
      ++wildcards;
    } else if (c >= '0' && c <= '9') {
      pattern[j] = static_cast<uint8_t>(c - '0');
    } else {
      return Message(IDS_BAD_PHONE);
    }
  }
  if (wildcards == 6) return Message(IDS_SIX_WILDCARDS);

  Busy(true);
  base_.FindAllByPattern(pattern, results_);
  // Progress in fiftieths of the records, reported as the matches come in
  // from the last record down: a report whenever a match lies in a lower
  // fiftieth than the last one reported. The matches are in descending
  // order, so each next report is found by a binary search.
  const int64_t step = std::max(base_.RecordCount() / 50, 1);
  int last = 50;
  auto next = results_->begin();
  while (true) {
    const int64_t bound = last * step;
    next = std::partition_point(next, results_->end(), [bound](int32_t i) { return i >= bound; });
    if (next == results_->end()) break;
    int q = static_cast<int>(*next / step);
    Status(static_cast<int>(next - results_->begin()) + 1, 50 - q, true);
    last = q;
    ++next;
  }
  SearchOutcome outcome = Finish();
  Busy(false);
  return outcome;
}

SearchOutcome Search::OwnerSearch() {
  Status(-1, -1, false);
  // A box's list selection decides over its text; a text the code page
  // cannot hold names nothing, a key that matches no record.
  auto resolve = [](const NameBoxState& box, int (CPhoneBase::*index_of)(std::string_view) const,
                    const CPhoneBase& base) {
    if (box.has_selection) return box.item_data;
    if (box.foreign) return kNoName;
    return (base.*index_of)(box.text);
  };
  int first_key = -1, patronymic_key = -1;
  if (!form_.first_name.text.empty())
    first_key = resolve(form_.first_name, &CPhoneBase::FirstNameIndexOf, base_);
  if (!form_.patronymic.text.empty())
    patronymic_key = resolve(form_.patronymic, &CPhoneBase::PatronymicIndexOf, base_);

  switch (form_.surname_mode) {
    case SurnameMode::kExact:
      break;
    case SurnameMode::kPart:
    case SurnameMode::kBeginning:
    case SurnameMode::kEnd:
      return ScanSurnames(first_key, patronymic_key);
  }

  int surname_key = -1;
  if (!form_.surname.text.empty()) {
    surname_key = resolve(form_.surname, &CPhoneBase::SurnameIndexOf, base_);
    if (surname_key < 0) return Message(IDS_NOT_IN_BASE, FocusBox::kSurname);
  }
  if (!form_.first_name.text.empty() && first_key < 0)
    return Message(IDS_NOT_IN_BASE, FocusBox::kFirstName);
  if (!form_.patronymic.text.empty() && patronymic_key < 0)
    return Message(IDS_NOT_IN_BASE, FocusBox::kPatronymic);
  base_.FindAllByOwner(surname_key, first_key, patronymic_key, results_);
  return Finish();
}

SearchOutcome Search::ScanSurnames(int first_key, int patronymic_key) {
  Busy(true);
  const std::string& typed = form_.surname.text;
  // A surname with characters the code page lacks is part of no surname.
  const bool none = form_.surname.foreign;
  if (typed.size() <= 2 && !none) {
    if (cb_.confirm && !cb_.confirm(LoadString(IDS_LONG_SEARCH))) {
      Busy(false);
      SearchOutcome outcome;
      outcome.kind = SearchOutcome::Kind::kDeclined;
      return outcome;
    }
    // The time shown is the search's, not the time the question was on
    // the screen.
    start_ = Clock::now();
  }
  const int n = static_cast<int>(base_.SurnameCount());
  // Which surnames match is decided in one pass over the surnames; each match
  // brings the records of the lowest surname with its hash, last record
  // first, and the records of all matches are collected together.
  std::vector<int> matched;
  std::vector<int32_t> keys;
  for (int j = 0; j < n; ++j) {
    if (none || !SurnameMatches(form_.surname_mode, base_.SurnameEntry(j), typed)) continue;
    matched.push_back(j);
    keys.push_back(base_.SurnameIndexAt(j));
  }
  std::vector<size_t> counts;
  base_.FindAllByOwnerGroups(keys, first_key, patronymic_key, results_, &counts);
  // Progress as a surname-by-surname walk reports it: once per fiftieth of
  // the surnames, with the count found before that surname.
  const int step = std::max(n / 50, 1);
  int shown = -1;
  size_t found = 0, next = 0;
  for (int j = 0; j < n; ++j) {
    if (shown < j / step) {
      ++shown;
      Status(static_cast<int>(found), shown, true);
    }
    if (next < matched.size() && matched[next] == j) found += counts[next++];
  }
  SearchOutcome outcome = Finish();
  Busy(false);
  return outcome;
}

}  // namespace

void RunSearches(
    const CPhoneBase& base, const std::vector<SearchForm>& forms, const SearchCallbacks& callbacks,
    const std::function<void(size_t, const SearchOutcome&, const std::vector<int32_t>&)>& done) {
  // Exact numbers first, all in one go.
  const Clock::time_point start = Clock::now();
  std::vector<int> numbers;
  std::vector<size_t> number_slot(forms.size(), SIZE_MAX);
  size_t scans = 0;
  for (size_t k = 0; k < forms.size(); ++k) {
    int number;
    if (ExactNumberSearch(forms[k], &number)) {
      number_slot[k] = numbers.size();
      numbers.push_back(number);
    } else if (!AsksForAbout(forms[k])) {
      ++scans;
    }
  }
  // A pass over the records costs about a tenth of building the indexes.
  constexpr size_t kScansWorthTheIndexes = 16;
  if (scans >= kScansWorthTheIndexes && !base.IndexesReady()) base.BuildIndexes();
  std::vector<int32_t> last;
  base.LastByNumbers(numbers, &last);
  const int numbers_ms = ElapsedMs(start);

  std::vector<int32_t> results;
  for (size_t k = 0; k < forms.size(); ++k) {
    if (number_slot[k] == SIZE_MAX) {
      const SearchOutcome outcome = RunSearch(base, forms[k], callbacks, &results);
      done(k, outcome, results);
      continue;
    }
    results.clear();
    if (last[number_slot[k]] >= 0) results.push_back(last[number_slot[k]]);
    const int found = int(results.size());
    if (callbacks.status) callbacks.status(found, numbers_ms, false);
    done(k, Results(found, numbers_ms), results);
  }
}

SearchOutcome RunSearch(const CPhoneBase& base, const SearchForm& form,
                        const SearchCallbacks& callbacks, std::vector<int32_t>* results) {
  try {
    return Search(base, form, callbacks, results).Run();
  } catch (const std::bad_alloc&) {
    // The indexes and the results are the search's only large allocations;
    // without room for them the search is refused, not the program ended.
    std::vector<int32_t>().swap(*results);
    SearchOutcome outcome;
    outcome.kind = SearchOutcome::Kind::kMessage;
    outcome.message = Utf8ToCp1251(kMsgOutOfMemoryUtf8);
    outcome.out_of_memory = true;
    return outcome;
  }
}

}  // namespace abonix
