/*
 * Turns the fuzzer's bytes into a directory and a series of questions, then checks that every fast
 * search answer equals a plain one. `Source` hands out bytes, falling back to a generator once the
 * input runs out. `MakeDirectory` uses it to build the contents, which are encoded, loaded back
 * and queried by `Checker`. Each `Checker` question draws its choices from the same `Source`, so
 * one input always replays the same directory and the same questions. The first disagreement is
 * kept and returned; `SearchCoverage`, when given, counts which fast paths the run reached.
 */
#include "fuzz/search_check.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/record_index_array.h"
#include "directory/zvon_writer.h"
#include "search/result_rows.h"
#include "search/row_sorter.h"
#include "search/search_command.h"

namespace abonix {
namespace {

// The input's bytes in order; past their end, a generator seeded from the
// first of them, so that a short input still describes a large directory.
class Source {
 public:
  // Seeds the generator from at most the first 8 bytes, adding 1 to each so a zero byte still
  // changes the state; an empty input keeps the initial state. These bytes are still handed out
  // again by Byte, since pos_ starts at 0.
  Source(const uint8_t* data, size_t size) : data_(data), size_(size) {
    for (size_t i = 0; i < 8 && i < size; ++i) state_ = state_ * 131 + data[i] + 1;
  }
  // Once the input is used up every byte comes from the generator, so any input, even an empty
  // one, yields an endless stream.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : uint8_t(Next()); }
  // Two bytes, low one first: 0 to 65535.
  uint32_t Word() { return uint32_t(Byte()) | uint32_t(Byte()) << 8; }
  // Values that only shape the directory come from the generator alone.
  uint64_t Next() {
    // Each call advances state_, so the value depends on the seed and on how many calls came
    // before, not on which input bytes were read.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // CheckSearchPaths keeps asking questions until this turns true.
  bool exhausted() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint64_t state_ = 0x12345678;
};

// Names from a few letters, so that short names repeat and some different
// ones hash alike ("a!" and "!#" both hash to 1153).
std::string MakeName(Source* in) {
  // Byte() % 8 picks each of these eight with equal chance, a zero byte among them; the length is
  // 0 to 4, so about one name in five is empty.
  static constexpr char kLetters[] = {'a', 'b', '!', '#', '\xE0', '\xC0', 'A', '\0'};
  int length = in->Byte() % 5;
  std::string name;
  for (int k = 0; k < length; ++k) name.push_back(kLetters[in->Byte() % 8]);
  return name;
}

// Reads its choices in a fixed order: bit 0 of shape keeps the record count below 300, bit 1
// allows up to 200 surnames instead of up to 8.
ZvonContents MakeDirectory(Source* in) {
  ZvonContents c;
  uint8_t shape = in->Byte();
  int records = int(in->Word() % 6000);
  if (shape & 1) records = records % 300;  // small directories too
  int surnames = shape & 2 ? 1 + in->Byte() % 200 : 1 + in->Byte() % 8;
  int first_names = 1 + in->Byte() % 6, patronymics = 1 + in->Byte() % 6;
  // At most 1000000 + 65535 * 137 = 9978295, so a number plus its offset below stays at most
  // 10498495, under 2^24; the 24-bit mask on them then changes nothing.
  uint32_t number_base = 1000000 + in->Word() * 137;
  // From 1 to 1 + 255 * 255 * 8 = 520201; a zero byte gives a range of 1, so nearly every record
  // shares one number.
  uint32_t number_range = 1 + uint32_t(in->Byte()) * uint32_t(in->Byte()) * 8;
  uint8_t odd_rate = in->Byte() % 32;  // per 256: fields with sentinels or beyond the arrays
  for (auto [names, count] : {std::pair{&c.surnames, surnames},
                              {&c.first_names, first_names},
                              {&c.patronymics, patronymics}}) {
    for (int i = 0; i < count; ++i) names->push_back(MakeName(in));
  }
  // With odd_rate out of 256 the field gets an odd value; an odd_rate of 0 means every field is a
  // valid index below count. The last case masks to 24 bits for a sentinel above 0xFFFF, to 16
  // bits otherwise.
  auto field = [&](int count, uint32_t sentinel) -> uint32_t {
    uint64_t r = in->Next();
    if ((r & 0xFF) >= odd_rate) return uint32_t((r >> 8) % uint64_t(count));
    switch ((r >> 8) % 4) {
      case 0:
        return uint32_t(count);  // just beyond the array
      case 1:
        return sentinel;  // the last real index
      case 2:
        return sentinel + 1;  // no name
      default:
        return uint32_t(r >> 16) & (sentinel > 0xFFFF ? 0xFFFFFF : 0xFFFF);
    }
  };
  c.records.resize(size_t(records));
  for (ZvonRecord& r : c.records) {
    uint64_t x = in->Next();
    r.number = (number_base + uint32_t(x % number_range)) & 0xFFFFFF;
    // Bits 40 and up pick one record in 64 for a number anywhere in 24 bits, ignoring the base and
    // the range.
    if ((x >> 40) % 64 == 0) r.number = uint32_t(x >> 16) & 0xFFFFFF;  // any 24-bit value
    r.surname = field(surnames, kNoSurname);
    r.first_name = field(first_names, kNoName);
    r.patronymic = field(patronymics, kNoName);
  }
  return c;
}

// Starts the find at -1, then passes each match back in, until it returns a negative value; the
// vector holds the matches in the order the find yields them.
template <typename Find>
std::vector<int32_t> Walk(Find find) {
  std::vector<int32_t> found;
  for (int i = find(-1); i >= 0; i = find(i)) found.push_back(i);
  return found;
}

// The lowest index whose stored hash equals text's, by a plain look at
// every hash; -1 for a text hashing to 0.
int PlainIndexOf(const std::vector<uint64_t>& hashes, std::string_view text) {
  // The first index with the hash wins, so a name that collides with or repeats an earlier one
  // maps to the earlier index.
  uint64_t hash = NameHash(text);
  if (hash == 0) return -1;
  for (size_t i = 0; i < hashes.size(); ++i) {
    if (hashes[i] == hash) return int(i);
  }
  return -1;
}

std::string Keys(int s, int f, int p) {
  return "(" + std::to_string(s) + ", " + std::to_string(f) + ", " + std::to_string(p) + ")";
}

class Checker {
 public:
  // Reads every name through the entry accessors, so this works whether or not the load made its
  // name lists. group_size_ counts records per surname index, leaving out surname values beyond
  // the array such as sentinels.
  Checker(const CPhoneBase& base, Source* in, SearchCoverage* coverage)
      : base_(base), in_(in), cov_(coverage) {
    // The names as the store gives them, whether it made its name lists or
    // not, and their hashes, by a plain look at each.
    for (size_t j = 0; j < base.SurnameCount(); ++j) surnames_.emplace_back(base.SurnameEntry(j));
    for (size_t j = 0; j < base.FirstNameCount(); ++j)
      first_names_.emplace_back(base.FirstNameEntry(j));
    for (size_t j = 0; j < base.PatronymicCount(); ++j)
      patronymics_.emplace_back(base.PatronymicEntry(j));
    for (auto [names, hashes] : {std::pair{&surnames_, &surname_hashes_},
                                 {&first_names_, &first_name_hashes_},
                                 {&patronymics_, &patronymic_hashes_}}) {
      for (const std::string& name : *names) hashes->push_back(NameHash(name));
    }
    const int n = base.RecordCount();
    for (int i = 0; i < n; ++i) {
      uint32_t s = base.SurnameAt(i);
      if (s < surnames_.size()) ++group_size_[s];
    }
  }

  // One byte per question picks one of six checks. The loop stops at the first problem, and Fail
  // never overwrites it, so calling Run again returns the same text.
  std::string Run(int questions) {
    for (int q = 0; q < questions && problem_.empty(); ++q) {
      switch (in_->Byte() % 6) {
        case 0:
          Owner();
          break;
        case 1:
          Groups();
          break;
        case 2:
          Number();
          break;
        case 3:
          Pattern();
          break;
        case 4:
          Sort();
          break;
        default:
          RunSearchCommand();
          break;
      }
    }
    return problem_;
  }

 private:
  int Record() {
    int n = base_.RecordCount();
    // -1 for an empty directory, else an index below RecordCount.
    return n == 0 ? -1 : int(in_->Word() % uint32_t(n));
  }
  // A key as the searches get them: a record's own field mostly, else -1,
  // a value beyond the array, a negative value other than -1.
  int Key(uint32_t (CPhoneBase::*field)(int) const, size_t array_size) {
    uint8_t how = in_->Byte();
    // Record is drawn whatever the case, so every key takes the same number of draws. Case 2 gives
    // -2 to -33, case 3 gives 0 to 31, which may lie beyond the array.
    int r = Record();
    switch (how % 8) {
      case 0:
        return -1;
      case 1:
        return int(array_size);
      case 2:
        return -2 - (how >> 3);
      case 3:
        return int(how >> 3);
      default:
        return r < 0 ? -1 : int((base_.*field)(r));
    }
  }
  int SurnameKey() { return Key(&CPhoneBase::SurnameAt, surnames_.size()); }
  int FirstKey() { return Key(&CPhoneBase::FirstNameAt, first_names_.size()); }
  int PatronymicKey() { return Key(&CPhoneBase::PatronymicAt, patronymics_.size()); }
  std::vector<int32_t> OwnerWalk(int s, int f, int p) {
    return Walk([&](int before) { return base_.FindByOwner(s, f, p, before); });
  }
  void Fail(const std::string& what) {
    if (problem_.empty()) problem_ = what;
  }
  size_t GroupSize(int s) {
    auto it = group_size_.find(s);
    return it == group_size_.end() ? 0 : it->second;
  }

  // The vector form and the step walk must give the same records in the same order. Coverage
  // counts only a full name asked of a surname group with 256 or more records.
  void Owner() {
    int s = SurnameKey(), f = FirstKey(), p = PatronymicKey();
    std::vector<int32_t> fast;
    base_.FindAllByOwner(s, f, p, &fast);
    if (fast != OwnerWalk(s, f, p))
      Fail("FindAllByOwner" + Keys(s, f, p) + " differs from the walk");
    if (cov_ && s >= 0 && f != -1 && p != -1 && GroupSize(s) >= 256) ++cov_->person_order;
  }

  // From 1 to 8 surname keys, repeats and invalid ones allowed. The expected answer is the per-key
  // walks joined in key order, with one count per key. Coverage needs the groups to hold at least
  // an eighth of the records: with 1000 records, groups totalling 125 count.
  void Groups() {
    int f = FirstKey(), p = PatronymicKey();
    std::vector<int32_t> keys(1 + in_->Byte() % 8);
    for (int32_t& k : keys) k = SurnameKey();
    std::vector<int32_t> fast, walked;
    std::vector<size_t> counts, walked_counts;
    base_.FindAllByOwnerGroups(keys, f, p, &fast, &counts);
    uint64_t grouped = 0;
    for (int32_t s : keys) {
      std::vector<int32_t> one = OwnerWalk(s, f, p);
      walked.insert(walked.end(), one.begin(), one.end());
      walked_counts.push_back(one.size());
      grouped += GroupSize(s);
    }
    if (fast != walked || counts != walked_counts) {
      Fail("FindAllByOwnerGroups of " + std::to_string(keys.size()) + " keys, first name " +
           std::to_string(f) + ", patronymic " + std::to_string(p) + " differs from the walks");
    }
    if (cov_ && (f != -1 || p != -1) && grouped * 8 >= uint64_t(base_.RecordCount()) &&
        base_.RecordCount() > 0)
      ++cov_->grouped_scans;
  }

  void Number() {
    int r = Record();
    uint8_t how = in_->Byte();
    // A record's own number, unless the directory is empty or how % 4 is 0. Then Word * 257 can
    // reach 16842495 and is wrapped into 24 bits.
    int number =
        r < 0 || how % 4 == 0 ? int(in_->Word() * 257 % 0x1000000) : int(base_.NumberAt(r));
    // how % 16 == 4 also means how % 4 == 0, so the random number drawn above is replaced by one
    // of -1 to -16.
    if (how % 16 == 4) number = -1 - (how >> 4);
    int fast = base_.LastByNumber(number), walked = base_.FindByNumber(number, -1);
    if (fast != walked) {
      Fail("LastByNumber(" + std::to_string(number) + ") gave " + std::to_string(fast) +
           ", the walk " + std::to_string(walked));
    }
    if (cov_) ++cov_->number_index;
  }

  // Digits go from the last place back: v = 1234567 with mask 5 (bits 0 and 2) gives "?2?4567".
  // Only the low seven digits of v count, and bit 7 of mask is never read.
  void Pattern() {
    int r = Record();
    uint32_t v = r < 0 ? in_->Word() * 191 : base_.NumberAt(r);
    uint8_t mask = in_->Byte();
    uint8_t pattern[7];
    for (int j = 6; j >= 0; --j) {
      pattern[j] = (mask >> j) & 1 ? 255 : uint8_t(v % 10);
      v /= 10;
    }
    std::vector<int32_t> fast;
    base_.FindAllByPattern(pattern, &fast);
    std::vector<int32_t> walked =
        Walk([&](int before) { return base_.FindByPattern(pattern, before); });
    if (fast != walked) {
      std::string shown;
      for (uint8_t d : pattern) shown.push_back(d == 255 ? '?' : char('0' + d));
      Fail("FindAllByPattern(" + shown + ") differs from the walk");
    }
    if (cov_ && walked.size() >= 4096) ++cov_->radix_sorts;
  }

  // The list's order, by the documented rule: numbers descending and names
  // ascending when reverse_order is false, the other way when it is set;
  // names by their shown text, ASCII letters without case; equal rows keep
  // their order.
  std::vector<int32_t> PlainSort(int column, bool reverse_order, std::vector<int32_t> rows) {
    // Name texts are fetched only for the rows being sorted and stored by record index, so a
    // repeated row reads the same text.
    std::vector<std::string> text;
    if (column > 0) {
      text.resize(size_t(base_.RecordCount()));
      for (int32_t r : rows) text[size_t(r)] = CellText(base_, r, kColumns[size_t(column)].column);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
      if (column == 0) {
        uint32_t na = base_.NumberAt(a), nb = base_.NumberAt(b);
        return reverse_order ? na < nb : na > nb;
      }
      int c = MbsICmp(text[size_t(a)], text[size_t(b)]);
      return reverse_order ? c > 0 : c < 0;
    });
    return rows;
  }

  // Rows are either every record in walk order, or up to 63 random records with repeats. Bits of
  // how pick the column, the reverse order, and whether the source is read from its end.
  void Sort() {
    std::vector<int32_t> rows;
    uint8_t how = in_->Byte();
    if (how & 1) {
      rows = OwnerWalk(-1, -1, -1);
    } else {
      for (int k = in_->Byte() % 64; k > 0; --k) {
        int r = Record();
        if (r >= 0) rows.push_back(r);  // repeats allowed: the list may show a record twice
      }
    }
    int column = (how >> 1) % kColumnCount;  // the list's place of the column
    const Column sorted_by = kColumns[size_t(column)].column;
    bool reverse_order = (how >> 3) & 1;
    bool backwards = (how >> 4) & 1;
    std::vector<int32_t> source = rows;
    if (backwards) std::reverse(rows.begin(), rows.end());
    // The expected order is built from the reversed rows, because the calls that take the source
    // with backwards set must read it from its end.
    std::vector<int32_t> expected = PlainSort(column, reverse_order, rows);
    std::string what = "sort by column " + std::to_string(column) +
                       (reverse_order ? " (reversed)" : "") + " of " + std::to_string(rows.size()) +
                       " rows";

    // One sorter is checked in four forms: a vector in place, a source copied into a vector, a
    // source copied into packed rows, and packed rows in place. Each must equal the same expected
    // order.
    RowSorter sorter(base_);
    std::vector<int32_t> in_place = rows;
    sorter.Sort(sorted_by, reverse_order, &in_place);
    if (in_place != expected) return Fail(what + " differs from a plain stable sort");
    std::vector<int32_t> out;
    sorter.Sort(sorted_by, reverse_order, source, backwards, &out);
    if (out != expected)
      return Fail(what + ", read " + (backwards ? "backwards" : "forwards") +
                  ", differs from a plain stable sort");
    RecordIndexArray packed;
    sorter.Sort(sorted_by, reverse_order, source, backwards, &packed);
    std::vector<int32_t> unpacked;
    // AppendBackwards gives the rows last first; reversing the copy brings back the forward order
    // for the comparison.
    packed.AppendBackwards(0, packed.size(), &unpacked);
    std::reverse(unpacked.begin(), unpacked.end());
    if (unpacked != expected)
      return Fail(what + " into packed rows differs from a plain stable sort");
    RecordIndexArray packed_rows;
    packed_rows.Resize(rows.size(), base_.RecordCount());
    for (size_t k = 0; k < rows.size(); ++k) packed_rows.Set(k, rows[k]);
    sorter.Sort(sorted_by, reverse_order, &packed_rows);
    unpacked.clear();
    packed_rows.AppendBackwards(0, packed_rows.size(), &unpacked);
    std::reverse(unpacked.begin(), unpacked.end());
    if (unpacked != expected)
      return Fail(what + " of packed rows differs from a plain stable sort");
    if (cov_) ++cov_->sorts;
  }

  // Mode 1 is "contains", mode 2 "starts with", any other mode "ends with". An empty typed text
  // matches every surname in all three.
  static bool PlainSurnameMatch(int mode, std::string_view surname, std::string_view typed) {
    if (mode == 1) return surname.find(typed) != std::string_view::npos;
    if (mode == 2) return surname.substr(0, typed.size()) == typed;
    return surname.size() >= typed.size() && surname.substr(surname.size() - typed.size()) == typed;
  }

  // A name as typed: a whole name of the directory, a part of one, or letters.
  std::string Typed(const std::vector<std::string>& names) {
    uint8_t how = in_->Byte();
    // Empty when how % 8 is 0, otherwise made-up letters; the same happens whenever the list has
    // no names.
    if (how % 4 == 0 || names.empty()) return how % 8 == 0 ? std::string() : MakeName(in_);
    const std::string& name = names[in_->Byte() % names.size()];
    if (how % 4 == 1 && !name.empty()) {
      // A piece of a real name: it starts below the name's size and runs 1 to size - from bytes.
      // For "abcd" with from 1, the length is 1 to 3.
      size_t from = in_->Byte() % name.size();
      return name.substr(from, 1 + in_->Byte() % (name.size() - from));
    }
    return name;
  }

  void RunSearchCommand() {
    SearchForm form;
    std::vector<int32_t> expected;
    bool refused = false;  // the command must answer with a message, not results
    uint8_t how = in_->Byte();
    // A phone search: seven digits from the low end of a number, with mask bits turning places
    // into '?'. It is refused with a leading 0 or exactly six wildcards. With no wildcard, only
    // the last record of that number is expected.
    if (how & 1) {
      int r = Record();
      // From 1000000 to 1065535, so the first digit is 1 unless it is a wildcard; only a record's
      // number below 1000000 gives a leading 0.
      uint32_t v = r < 0 ? 1000000 + in_->Word() : base_.NumberAt(r);
      uint8_t mask = in_->Byte() & 0x7F;
      std::string text(7, '0');
      for (int j = 6; j >= 0; --j) {
        text[size_t(j)] = (mask >> j) & 1 ? '?' : char('0' + v % 10);
        v /= 10;
      }
      form.phone = text;
      int wildcards = int(std::count(text.begin(), text.end(), '?'));
      if (text[0] == '0' || wildcards == 6) {
        refused = true;
      } else if (wildcards == 0) {
        int last = base_.FindByNumber(std::stoi(text), -1);
        if (last >= 0) expected.push_back(last);
      } else {
        uint8_t pattern[7];
        for (int j = 0; j < 7; ++j)
          pattern[j] = text[size_t(j)] == '?' ? 255 : uint8_t(text[size_t(j)] - '0');
        expected = Walk([&](int before) { return base_.FindByPattern(pattern, before); });
      }
    } else {
      form.owner_mode = true;
      const int mode = (how >> 1) % int(kSurnameModes.size());  // the search-mode box's entry
      form.surname_mode = SurnameModeAt(mode);
      form.surname.text = Typed(surnames_);
      form.first_name.text = Typed(first_names_);
      form.patronymic.text = Typed(patronymics_);
      if (form.surname.text.empty() && form.first_name.text.empty() && form.patronymic.text.empty())
        return;  // a phone search with an empty phone box
      if (MbsICmp(form.surname.text, kAboutSurname) == 0) return;
      auto key = [](const std::string& text, const std::vector<uint64_t>& hashes) {
        return text.empty() ? -1 : PlainIndexOf(hashes, text);
      };
      // PlainIndexOf gives -1 for a name not in the directory, the same as an empty field. In the
      // modes other than exact, an unknown first name or patronymic is expected to match as if
      // left empty.
      int f = key(form.first_name.text, first_name_hashes_);
      int p = key(form.patronymic.text, patronymic_hashes_);
      if (mode == 0) {
        int s = key(form.surname.text, surname_hashes_);
        // An exact search is refused when any typed field has no matching name.
        refused = (!form.surname.text.empty() && s < 0) ||
                  (!form.first_name.text.empty() && f < 0) ||
                  (!form.patronymic.text.empty() && p < 0);
        if (!refused) expected = OwnerWalk(s, f, p);
      } else {
        // Each matching surname, in the order of the array, brings the
        // records of the lowest surname with its hash, last record first.
        for (const std::string& surname : surnames_) {
          if (!PlainSurnameMatch(mode, surname, form.surname.text)) continue;
          std::vector<int32_t> one = OwnerWalk(PlainIndexOf(surname_hashes_, surname), f, p);
          expected.insert(expected.end(), one.begin(), one.end());
        }
      }
    }
    SearchCallbacks callbacks;
    // Accepts every confirmation the search asks for, so it goes on to give its results.
    callbacks.confirm = [](const std::string&) { return true; };
    std::vector<int32_t> results;
    SearchOutcome outcome = RunSearch(base_, form, callbacks, &results);
    std::string what =
        form.owner_mode ? "the owner search (mode " + std::to_string(int(form.surname_mode)) + ")"
                        : "the phone search " + form.phone;
    if (refused) {
      if (outcome.kind != SearchOutcome::Kind::kMessage) Fail(what + " was not refused");
      return;
    }
    if (outcome.kind != SearchOutcome::Kind::kResults) return Fail(what + " gave no results");
    if (results != expected) return Fail(what + " differs from the plain walks");
    // The found count must equal the number of rows returned.
    if (outcome.found != int(results.size())) return Fail(what + " reported a wrong count");
    if (cov_) ++cov_->searches;
  }

  const CPhoneBase& base_;
  Source* in_;
  SearchCoverage* cov_;
  std::vector<std::string> surnames_, first_names_, patronymics_;
  std::vector<uint64_t> surname_hashes_, first_name_hashes_, patronymic_hashes_;
  std::unordered_map<int, size_t> group_size_;
  std::string problem_;
};

}  // namespace

// The first byte picks two things: bit 0 builds the indexes before any question, and bit 1 loads
// without the name lists.
std::string CheckSearchPaths(const uint8_t* data, size_t size, SearchCoverage* coverage) {
  Source in(data, size);
  const uint8_t how = in.Byte();
  const bool indexes_first = how & 1;
  // With the name lists, or with the names where they lie, as `zvon find`
  // loads them: the answers must not care.
  LoadOptions options;
  options.name_lists = !(how & 2);
  ZvonContents contents = MakeDirectory(&in);
  const std::string bytes = EncodeZvon(contents);
  CPhoneBase base;
  Status status = base.LoadFromMemory(bytes.data(), bytes.size(), options);
  if (!status.ok())
    return std::string("a made directory does not load: ") + StatusText(status.code());
  // Within each name array, a name counts as colliding when an earlier, different name there had
  // its hash; an exact repeat does not count. Each record after the first with a number counts
  // once, so three records with one number add 2.
  if (coverage) {
    std::unordered_map<uint64_t, std::string_view> first_of_hash;
    for (auto [count, entry] : {std::pair{base.SurnameCount(), &CPhoneBase::SurnameEntry},
                                {base.FirstNameCount(), &CPhoneBase::FirstNameEntry},
                                {base.PatronymicCount(), &CPhoneBase::PatronymicEntry}}) {
      first_of_hash.clear();
      for (size_t j = 0; j < count; ++j) {
        const std::string_view name = (base.*entry)(j);
        auto [it, added] = first_of_hash.try_emplace(NameHash(name), name);
        if (!added && it->second != name) ++coverage->colliding_names;
      }
    }
    std::unordered_map<uint32_t, int> seen;
    for (int i = 0; i < base.RecordCount(); ++i)
      coverage->shared_numbers += seen[base.NumberAt(i)]++ > 0;
  }
  // The indexes are built on first use or all at once; the answers must not care.
  if (indexes_first) base.BuildIndexes();
  Checker checker(base, &in, coverage);
  // At least a few questions; as many more as the input has bytes for.
  std::string problem = checker.Run(8);
  while (problem.empty() && !in.exhausted()) problem = checker.Run(1);
  return problem;
}

}  // namespace abonix
