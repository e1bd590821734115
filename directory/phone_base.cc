#include "directory/phone_base.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "directory/record_index_array.h"
#include "directory/whole_file.h"
#include "directory/zvon_format.h"

namespace abonix {

// Lookup structures that the plain scans do without. Each is built on its
// first use, so loading stays a read of the file plus the name hashes.
struct CPhoneBase::Indexes {
  // Per name array: (hash, index) sorted by hash, then index, so the first
  // entry of a hash is its lowest index.
  std::once_flag lookups_once;
  std::vector<std::pair<uint64_t, int32_t>> surname_lookup, first_name_lookup, patronymic_lookup;
  // For each surname position, what looking its own text up gives.
  std::vector<int32_t> surname_self;

  // Record indices ordered by number, ascending indices within one number.
  std::once_flag number_once;
  RecordIndexArray by_number;

  // Record indices grouped by surname field (for fields inside the surname
  // array), ascending within a group: group s is
  // by_surname[surname_start[s] .. surname_start[s + 1]).
  std::once_flag surname_once;
  std::vector<uint32_t> surname_start;
  RecordIndexArray by_surname;

  // Large surname groups ordered by (first name, patronymic, index), made
  // when a whole name is first asked for in them.
  std::mutex person_mutex;
  std::unordered_map<int, std::vector<int32_t>> person_order;
};

namespace {

// Groups at least this large are searched for a whole name through their
// person order instead of record by record.
constexpr uint32_t kPersonOrderMinGroup = 256;

// Sorts record indices into descending order (stable radix passes).
void SortDescending(std::vector<int32_t>::iterator first, std::vector<int32_t>::iterator last,
                    int record_count) {
  size_t n = size_t(last - first);
  if (n < 2) return;
  if (n < 4096) {
    std::sort(first, last, std::greater<int32_t>());
    return;
  }
  std::vector<int32_t> tmp(n);
  int bits = std::bit_width(unsigned(record_count));
  std::vector<int32_t>::iterator from = first;
  int32_t* to = tmp.data();
  bool in_tmp = false;
  for (int shift = 0; shift < bits; shift += 11) {
    uint32_t count[2049] = {};
    for (size_t k = 0; k < n; ++k) ++count[((~uint32_t(from[k]) >> shift) & 0x7FF) + 1];
    for (int b = 0; b < 2048; ++b) count[b + 1] += count[b];
    for (size_t k = 0; k < n; ++k) to[count[(~uint32_t(from[k]) >> shift) & 0x7FF]++] = from[k];
    in_tmp = !in_tmp;
    if (in_tmp) {
      from = tmp.begin();
      to = &*first;
    } else {
      from = first;
      to = tmp.data();
    }
  }
  if (in_tmp) std::copy(tmp.begin(), tmp.end(), first);
}

}  // namespace

uint64_t NameHash(std::string_view text) {
  uint64_t hash = 0;
  for (size_t k = 0; k < text.size() && text[k] != '\0'; ++k) {
    unsigned shift = k < 12 ? unsigned(5 * k) : unsigned((5 * k - 60) % 256);
    if (shift >= 64) continue;
    uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(text[k])));
    hash += value << shift;
  }
  return hash;
}

CPhoneBase::CPhoneBase() : indexes_(std::make_unique<Indexes>()) {}
CPhoneBase::~CPhoneBase() = default;

void CPhoneBase::Clear() {
  surnames_.clear();
  first_names_.clear();
  patronymics_.clear();
  surname_hashes_.clear();
  first_name_hashes_.clear();
  patronymic_hashes_.clear();
  buffer_.reset();
  records_ = nullptr;
  record_count_ = 0;
  indexes_.reset();  // freed before the fresh one is made
  indexes_ = std::make_unique<Indexes>();
}

namespace {

Status CantLoad(std::string reason) { return Status::Error(StatusCode::kCantLoad, std::move(reason)); }

Status CantLoad(int error) { return CantLoad(std::strerror(error)); }

// Runs a load step; running out of memory on the way is a failed load, not
// an exception (the only ones the standard containers and strings throw).
template <typename Step>
Status WithoutThrowing(Step step) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  try {
    return CantLoad(ENOMEM);
  } catch (...) {  // not even room for the reason: the message alone
    return Status::Error(StatusCode::kCantLoad);
  }
}

}  // namespace

Status CPhoneBase::Load(const std::string& path) {
  Clear();
  // The magic and the version come first: a file that is no directory is
  // refused before any room is made for it. The records block is then used
  // where it lies in the file's buffer.
  WholeFile file;
  Status status = ReadWholeFile(path, &file, kZvonHeaderSize,
                                [](const unsigned char* head, size_t size) {
                                  StatusCode code = CheckHeader(head, size);
                                  return code == StatusCode::kOk ? Status::OK() : Status::Error(code);
                                });
  if (status.ok()) {
    buffer_ = std::move(file.data);
    status = WithoutThrowing([&] { return Parse(file.size); });
  }
  if (!status.ok()) Clear();
  return status;
}

Status CPhoneBase::LoadFromMemory(const void* data, size_t size) {
  Clear();
  Status status = WithoutThrowing([&] {
    buffer_.reset(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!buffer_) return CantLoad(ENOMEM);
    if (size) std::memcpy(buffer_.get(), data, size);
    return Parse(size);
  });
  if (!status.ok()) Clear();
  return status;
}

namespace {

// Walks the three name arrays without keeping them: true when every count
// and string is there. Loading stores names only after this, so a damaged
// count costs time, never memory.
bool NamesAreWhole(ZvonReader reader) {
  for (int array = 0; array < 3; ++array) {
    uint32_t count;
    if (!reader.ReadCount(&count)) return false;
    if (count > reader.remaining()) return false;  // every string takes at least one byte
    for (uint32_t i = 0; i < count; ++i) {
      if (!reader.ReadString(nullptr)) return false;
    }
  }
  return true;
}

// Reads a name array. A name ends at its first zero byte: everything that
// shows, hashes or compares names treats them as C strings.
bool ReadNames(ZvonReader* reader, std::vector<std::string>* names) {
  uint32_t count;
  if (!reader->ReadCount(&count)) return false;
  if (count > reader->remaining()) return false;
  names->clear();
  names->reserve(count);
  std::string name;
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader->ReadString(&name)) return false;
    size_t zero = name.find('\0');
    if (zero != std::string::npos) name.resize(zero);
    names->push_back(std::move(name));
  }
  return true;
}

void HashNames(const std::vector<std::string>& names, std::vector<uint64_t>* hashes) {
  hashes->resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) (*hashes)[i] = NameHash(names[i]);
}

}  // namespace

Status CPhoneBase::Parse(size_t size) {
  if (StatusCode header = CheckHeader(buffer_.get(), size); header != StatusCode::kOk)
    return Status::Error(header);
  ZvonReader reader(buffer_.get(), size);
  reader.Skip(kZvonHeaderSize);

  const Status damaged = Status::Error(StatusCode::kDamaged);
  uint32_t count;
  if (!reader.ReadCount(&count) || count > INT_MAX || count > reader.remaining() / kRecordSize)
    return damaged;
  records_ = reader.current();
  reader.Skip(size_t(count) * kRecordSize);
  if (!NamesAreWhole(reader)) return damaged;
  if (!ReadNames(&reader, &surnames_) || !ReadNames(&reader, &first_names_) ||
      !ReadNames(&reader, &patronymics_))
    return damaged;
  record_count_ = static_cast<int>(count);

  HashNames(surnames_, &surname_hashes_);
  HashNames(first_names_, &first_name_hashes_);
  HashNames(patronymics_, &patronymic_hashes_);
  return Status::OK();
}

// ---- Name lookups ----

const CPhoneBase::Indexes& CPhoneBase::NameLookups() const {
  Indexes& ix = *indexes_;
  std::call_once(ix.lookups_once, [&] {
    auto build = [](const std::vector<uint64_t>& hashes, std::vector<std::pair<uint64_t, int32_t>>* t) {
      t->resize(hashes.size());
      for (size_t i = 0; i < hashes.size(); ++i) (*t)[i] = {hashes[i], int32_t(i)};
      std::sort(t->begin(), t->end());
    };
    build(surname_hashes_, &ix.surname_lookup);
    build(first_name_hashes_, &ix.first_name_lookup);
    build(patronymic_hashes_, &ix.patronymic_lookup);
    ix.surname_self.assign(surname_hashes_.size(), -1);
    const auto& t = ix.surname_lookup;
    for (size_t k = 0, group = 0; k < t.size(); ++k) {
      if (t[k].first != t[group].first) group = k;  // the first of a hash has its lowest index
      if (t[k].first != 0) ix.surname_self[t[k].second] = t[group].second;
    }
  });
  return ix;
}

int CPhoneBase::LookUp(const std::vector<std::pair<uint64_t, int32_t>>& table, std::string_view text) {
  uint64_t hash = NameHash(text);
  if (hash == 0 || table.empty()) return -1;
  auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(hash, INT32_MIN));
  return it != table.end() && it->first == hash ? it->second : -1;
}

int CPhoneBase::SurnameIndexOf(std::string_view text) const {
  return LookUp(NameLookups().surname_lookup, text);
}
int CPhoneBase::SurnameIndexAt(int j) const {
  const Indexes& ix = NameLookups();
  return j >= 0 && size_t(j) < ix.surname_self.size() ? ix.surname_self[j] : -1;
}

int CPhoneBase::FirstNameIndexOf(std::string_view text) const {
  return LookUp(NameLookups().first_name_lookup, text);
}
int CPhoneBase::PatronymicIndexOf(std::string_view text) const {
  return LookUp(NameLookups().patronymic_lookup, text);
}

// ---- Record scans ----

namespace {

// The number of records below which a walk starts: all of them for -1 (or
// any other negative value), those below before otherwise; -1 when before
// lies past the end.
int ScanStart(int before, int count) {
  if (before < 0) return count;
  return before > count ? -1 : before;
}

inline bool KeyMatches(int key, uint32_t field) { return key == -1 || uint32_t(key) == field; }

// Counts down from a value: lets a vector take count-1, ..., 0 in one
// allocation and one pass, without first zeroing the room. A forward
// iterator is all that needs; the vector measures the range by walking it.
struct CountDown {
  using iterator_category = std::forward_iterator_tag;
  using value_type = int32_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const int32_t*;
  using reference = int32_t;
  int32_t value;
  int32_t operator*() const { return value; }
  CountDown& operator++() { --value; return *this; }
  CountDown operator++(int) { CountDown old = *this; --value; return old; }
  bool operator==(const CountDown& other) const { return value == other.value; }
};

void AppendAllDescending(int count, std::vector<int32_t>* out) {
  out->insert(out->end(), CountDown{count - 1}, CountDown{-1});
}

}  // namespace

int CPhoneBase::FindByOwner(int s, int f, int p, int before) const {
  int n = ScanStart(before, record_count_);
  if (s < -1 || f < -1 || p < -1) return -1;  // such keys match no unsigned field
  for (int i = n - 1; i >= 0; --i) {
    if (KeyMatches(s, SurnameAt(i)) && KeyMatches(f, FirstNameAt(i)) && KeyMatches(p, PatronymicAt(i)))
      return i;
  }
  return -1;
}

int CPhoneBase::FindByNumber(int number, int before) const {
  int n = ScanStart(before, record_count_);
  for (int i = n - 1; i >= 0; --i) {
    if (int64_t(NumberAt(i)) == number) return i;
  }
  return -1;
}

namespace {

bool PatternMatches(const uint8_t pattern[7], uint32_t v) {
  for (int j = 6; j >= 0; --j) {
    if (pattern[j] != 255 && pattern[j] != v % 10) return false;
    v /= 10;
  }
  return true;
}

}  // namespace

int CPhoneBase::FindByPattern(const uint8_t pattern[7], int before) const {
  int n = ScanStart(before, record_count_);
  for (int i = n - 1; i >= 0; --i) {
    if (PatternMatches(pattern, NumberAt(i))) return i;
  }
  return -1;
}

bool CPhoneBase::GetRecord(int index, std::string* surname, std::string* first_name,
                           std::string* patronymic, int* number) const {
  if (index < 0 || index >= record_count_) return false;
  if (surname) surname->assign(SurnameText(SurnameAt(index)));
  if (first_name) first_name->assign(FirstNameText(FirstNameAt(index)));
  if (patronymic) patronymic->assign(PatronymicText(PatronymicAt(index)));
  if (number) *number = static_cast<int>(NumberAt(index));
  return true;
}

std::string_view CPhoneBase::SurnameText(uint32_t index) const {
  return index <= kNoSurname && index < surnames_.size() ? std::string_view(surnames_[index])
                                                        : std::string_view();
}
std::string_view CPhoneBase::FirstNameText(uint32_t index) const {
  return index <= kNoName && index < first_names_.size() ? std::string_view(first_names_[index])
                                                         : std::string_view();
}
std::string_view CPhoneBase::PatronymicText(uint32_t index) const {
  return index <= kNoName && index < patronymics_.size() ? std::string_view(patronymics_[index])
                                                         : std::string_view();
}

// ---- Indexed walks ----

const CPhoneBase::Indexes& CPhoneBase::NumberIndex() const {
  Indexes& ix = *indexes_;
  std::call_once(ix.number_once, [&] {
    // Two stable counting passes over the 24-bit numbers, low 12 bits first,
    // so records of one number stay in ascending index order. The numbers
    // travel with the indices, so the second pass reads no records.
    const int n = record_count_;
    std::vector<int32_t> first(n);
    std::vector<uint32_t> numbers(n);
    std::vector<uint32_t> counts(4097);
    for (int i = 0; i < n; ++i) ++counts[(NumberAt(i) & 0xFFF) + 1];
    for (int b = 0; b < 4096; ++b) counts[b + 1] += counts[b];
    for (int i = 0; i < n; ++i) {
      uint32_t number = NumberAt(i);
      uint32_t at = counts[number & 0xFFF]++;
      first[at] = i;
      numbers[at] = number;
    }
    std::fill(counts.begin(), counts.end(), 0);
    for (uint32_t number : numbers) ++counts[(number >> 12) + 1];
    for (int b = 0; b < 4096; ++b) counts[b + 1] += counts[b];
    ix.by_number.Resize(n, n);
    for (int k = 0; k < n; ++k) ix.by_number.Set(counts[numbers[k] >> 12]++, first[k]);
  });
  return ix;
}

int CPhoneBase::LastByNumber(int number) const {
  if (number < 0) return -1;
  const RecordIndexArray& order = NumberIndex().by_number;
  // The last entry of the number is the one before the first of the next number.
  auto number_of = [this](int32_t r) { return NumberAt(r); };
  size_t end = order.LowerBound(0, order.size(), uint32_t(number) + 1, number_of);
  if (end == 0) return -1;
  int32_t last = order[end - 1];
  return NumberAt(last) == uint32_t(number) ? last : -1;
}

const CPhoneBase::Indexes& CPhoneBase::SurnameIndex() const {
  Indexes& ix = *indexes_;
  std::call_once(ix.surname_once, [&] {
    const size_t groups = surnames_.size();
    const int n = record_count_;
    ix.surname_start.assign(groups + 2, 0);
    for (int i = 0; i < n; ++i) {
      uint32_t s = SurnameAt(i);
      if (s < groups) ++ix.surname_start[s + 2];
    }
    for (size_t g = 2; g < groups + 2; ++g) ix.surname_start[g] += ix.surname_start[g - 1];
    ix.by_surname.Resize(ix.surname_start[groups + 1], n);
    for (int i = 0; i < n; ++i) {
      uint32_t s = SurnameAt(i);
      if (s < groups) ix.by_surname.Set(ix.surname_start[s + 1]++, i);
    }
    ix.surname_start.pop_back();  // now group s starts at surname_start[s]
  });
  return ix;
}

const std::vector<int32_t>& CPhoneBase::PersonOrder(int s) const {
  SurnameIndex();  // the groups the order is made from
  Indexes& ix = *indexes_;
  std::lock_guard<std::mutex> lock(ix.person_mutex);
  std::vector<int32_t>& order = ix.person_order[s];
  if (order.empty()) {
    for (uint32_t k = ix.surname_start[s]; k < ix.surname_start[s + 1]; ++k) order.push_back(ix.by_surname[k]);
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
      uint32_t fa = FirstNameAt(a), fb = FirstNameAt(b);
      return fa != fb ? fa < fb : PatronymicAt(a) < PatronymicAt(b);
    });
  }
  return order;
}

void CPhoneBase::ScanByOwner(int s, int f, int p, std::vector<int32_t>* out) const {
  for (int i = record_count_ - 1; i >= 0; --i) {
    if (KeyMatches(s, SurnameAt(i)) && KeyMatches(f, FirstNameAt(i)) && KeyMatches(p, PatronymicAt(i)))
      out->push_back(i);
  }
}

void CPhoneBase::FindAllByOwner(int s, int f, int p, std::vector<int32_t>* out) const {
  if (s < -1 || f < -1 || p < -1) return;
  if (s == -1 && f == -1 && p == -1) {
    AppendAllDescending(record_count_, out);
    return;
  }
  if (s < 0 || size_t(s) >= surnames_.size()) {
    ScanByOwner(s, f, p, out);
    return;
  }
  const Indexes& ix = SurnameIndex();
  const uint32_t begin = ix.surname_start[s], end = ix.surname_start[s + 1];
  if (f == -1 && p == -1) {
    ix.by_surname.AppendBackwards(begin, end, out);  // the group is in ascending order
    return;
  }
  if (f != -1 && p != -1 && end - begin >= kPersonOrderMinGroup) {
    const std::vector<int32_t>& order = PersonOrder(s);
    auto below = [this](int32_t r, std::pair<uint32_t, uint32_t> key) {
      return std::make_pair(FirstNameAt(r), PatronymicAt(r)) < key;
    };
    auto above = [this](std::pair<uint32_t, uint32_t> key, int32_t r) {
      return key < std::make_pair(FirstNameAt(r), PatronymicAt(r));
    };
    std::pair<uint32_t, uint32_t> key(f, p);
    auto lo = std::lower_bound(order.begin(), order.end(), key, below);
    auto hi = std::upper_bound(lo, order.end(), key, above);
    out->insert(out->end(), std::make_reverse_iterator(hi), std::make_reverse_iterator(lo));
    return;
  }
  for (uint32_t k = end; k > begin; --k) {
    int32_t i = ix.by_surname[k - 1];
    if (KeyMatches(f, FirstNameAt(i)) && KeyMatches(p, PatronymicAt(i))) out->push_back(i);
  }
}

void CPhoneBase::FindAllByOwnerGroups(const std::vector<int32_t>& keys, int f, int p,
                                      std::vector<int32_t>* out, std::vector<size_t>* counts) const {
  if (counts) counts->clear();
  if (f < -1 || p < -1) {
    if (counts) counts->assign(keys.size(), 0);
    return;
  }
  const size_t groups = surnames_.size();
  // How many records the groups hold: when they are a good part of the
  // directory and the names must be checked, one pass over the records
  // beats visiting each group's records where they lie.
  uint64_t grouped = 0;
  if (f != -1 || p != -1) {
    const Indexes& ix = SurnameIndex();
    for (int32_t s : keys) {
      if (s >= 0 && size_t(s) < groups) grouped += ix.surname_start[s + 1] - ix.surname_start[s];
    }
  }
  // Keys seen before are answered by copying their first answer: where it
  // starts in out and how long it is, by key (keys outside the surnames in a map).
  constexpr size_t kUnanswered = SIZE_MAX;
  std::vector<std::pair<size_t, size_t>> answered(groups, {kUnanswered, 0});  // start, length
  std::unordered_map<int32_t, std::pair<size_t, size_t>> answered_outside;
  auto repeat_or_mark = [&](int32_t s) -> std::pair<size_t, size_t>* {
    std::pair<size_t, size_t>* slot;
    if (s >= 0 && size_t(s) < groups) {
      slot = &answered[s];
    } else {
      slot = &answered_outside.try_emplace(s, kUnanswered, 0).first->second;
    }
    if (slot->first == kUnanswered) {
      slot->first = out->size();
      return slot;
    }
    auto [from, count] = *slot;
    for (size_t k = 0; k < count; ++k) out->push_back((*out)[from + k]);
    if (counts) counts->push_back(count);
    return nullptr;
  };
  auto answered_now = [&](std::pair<size_t, size_t>* slot) {
    slot->second = out->size() - slot->first;
    if (counts) counts->push_back(slot->second);
  };
  if (grouped * 8 < uint64_t(record_count_)) {
    for (int32_t s : keys) {
      if (auto* slot = repeat_or_mark(s)) {
        FindAllByOwner(s, f, p, out);
        answered_now(slot);
      }
    }
    return;
  }
  // One pass over the records keeps those of the keys' groups whose names
  // match; they are then placed group by group in the keys' order, each
  // group from its last record down.
  std::vector<uint32_t> place(groups, UINT32_MAX);  // UINT32_MAX: not a key
  std::vector<uint32_t> count(groups, 0);
  for (int32_t s : keys)
    if (s >= 0 && size_t(s) < groups) place[s] = 0;
  std::vector<std::pair<int32_t, uint32_t>> hits;  // record, surname
  auto collect = [&](auto names_match) {
    const unsigned char* r = records_;
    for (int i = 0; i < record_count_; ++i, r += kRecordSize) {
      // The names first: they lie in the record, the group's slot may not be cached.
      if (!names_match(DecodeFixed16(r + 8), DecodeFixed16(r + 6))) continue;
      uint32_t s = DecodeFixed24(r + 3);
      if (s < groups && place[s] == 0) {
        hits.emplace_back(i, s);
        ++count[s];
      }
    }
  };
  if (p == -1) {
    collect([f](uint32_t first, uint32_t) { return first == uint32_t(f); });
  } else if (f == -1) {
    collect([p](uint32_t, uint32_t patronymic) { return patronymic == uint32_t(p); });
  } else {
    collect([f, p](uint32_t first, uint32_t patronymic) {
      return first == uint32_t(f) && patronymic == uint32_t(p);
    });
  }
  size_t total = 0;
  for (int32_t s : keys) {
    if (s < 0 || size_t(s) >= groups || place[s] != 0 || count[s] == 0) continue;
    place[s] = uint32_t(total);
    total += count[s];
  }
  std::vector<int32_t> collected(total);
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) collected[place[hit->second]++] = hit->first;
  // place[s] now is where group s ends in collected.
  for (int32_t s : keys) {
    if (auto* slot = repeat_or_mark(s)) {
      if (s < 0 || size_t(s) >= groups) {
        FindAllByOwner(s, f, p, out);  // -1, or a value no surname has: a scan of its own
      } else if (count[s] != 0) {
        out->insert(out->end(), collected.begin() + (place[s] - count[s]), collected.begin() + place[s]);
      }
      answered_now(slot);
    }
  }
}

bool CPhoneBase::PatternFromIndex(const uint8_t pattern[7], std::vector<int32_t>* out) const {
  // The numbers that fit form ranges: the digits up to the last fixed one are
  // enumerated, the wildcards after it make each prefix a range. Only a few
  // enumerated prefixes are worth the lookups; otherwise the caller scans.
  int last_fixed = 6;
  while (last_fixed >= 0 && pattern[last_fixed] == 255) --last_fixed;
  int enumerated = 0;
  for (int j = 0; j < last_fixed; ++j) enumerated += pattern[j] == 255;
  if (last_fixed < 0 || enumerated > 2) return false;
  uint32_t width = 1;
  for (int j = last_fixed + 1; j < 7; ++j) width *= 10;

  const RecordIndexArray& order = NumberIndex().by_number;
  auto number_of = [this](int32_t r) { return NumberAt(r); };
  const size_t start = out->size();
  int combos = 1;
  for (int k = 0; k < enumerated; ++k) combos *= 10;
  for (int c = 0; c < combos; ++c) {
    uint32_t prefix = 0;
    int rest = c;
    for (int j = 0; j <= last_fixed; ++j) {
      uint32_t digit = pattern[j];
      if (digit == 255) digit = uint32_t(rest % 10), rest /= 10;
      prefix = prefix * 10 + digit;
    }
    // Numbers have 24 bits: those from 10,000,000 up fit by their low seven digits.
    for (uint32_t high = 0; high <= 10000000u; high += 10000000u) {
      uint32_t lo = high + prefix * width, hi = lo + width;
      size_t from = order.LowerBound(0, order.size(), lo, number_of);
      size_t to = order.LowerBound(from, order.size(), hi, number_of);
      for (size_t k = from; k < to; ++k) out->push_back(order[k]);
    }
  }
  SortDescending(out->begin() + start, out->end(), record_count_);
  return true;
}

void CPhoneBase::FindAllByPattern(const uint8_t pattern[7], std::vector<int32_t>* out) const {
  bool all_wildcards = true;
  for (int j = 0; j < 7; ++j) all_wildcards = all_wildcards && pattern[j] == 255;
  if (all_wildcards) {
    AppendAllDescending(record_count_, out);
    return;
  }
  if (PatternFromIndex(pattern, out)) return;
  // The low four and the next three digits of a number are checked against
  // two tables of the values that fit the pattern.
  bool low_ok[10000], high_ok[1000];
  const uint8_t low[7] = {255, 255, 255, pattern[3], pattern[4], pattern[5], pattern[6]};
  const uint8_t high[7] = {255, 255, 255, 255, pattern[0], pattern[1], pattern[2]};
  for (int v = 0; v < 10000; ++v) low_ok[v] = PatternMatches(low, v);
  for (int v = 0; v < 1000; ++v) high_ok[v] = PatternMatches(high, v);
  for (int i = record_count_ - 1; i >= 0; --i) {
    uint32_t v = NumberAt(i);
    if (low_ok[v % 10000] && high_ok[(v / 10000) % 1000]) out->push_back(i);
  }
}

void CPhoneBase::BuildIndexes() const {
  NameLookups();
  NumberIndex();
  SurnameIndex();
}

}  // namespace abonix
