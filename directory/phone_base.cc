#include "directory/phone_base.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "directory/load_failure.h"
#include "directory/record_index_array.h"
#include "directory/whole_file.h"
#include "directory/zvon_format.h"

namespace abonix {

// Lookup structures that the plain scans do without. Loading builds none of
// them. The number and surname indexes are built whole, by BuildIndexes or
// on the thread StartIndexBuild starts, and published through an atomic
// pointer once complete: a search that finds no index takes the scan path,
// so no search waits for one. The name lookups are small; they are built
// the first time a surname scan needs them, if the build has not made them.
struct CPhoneBase::NameTables {
  // Per name array: (hash, index) sorted by hash, then index, so the first
  // entry of a hash is its lowest index.
  std::vector<std::pair<uint64_t, int32_t>> surname_lookup, first_name_lookup, patronymic_lookup;
  // For each surname position, what looking its own text up gives.
  std::vector<int32_t> surname_self;
};
struct CPhoneBase::NumberOrder {
  // Record indices ordered by number, ascending indices within one number.
  RecordIndexArray by_number;
  // Bit r (word r / 64, bit r % 64) is set when record r's number is also
  // another record's.
  std::vector<uint64_t> shares_number;
  // Bit k is set where a number's records begin in by_number.
  std::vector<uint64_t> group_starts;
};
struct CPhoneBase::SurnameGroups {
  // Record indices grouped by surname field (for fields inside the surname
  // array), ascending within a group: group s is
  // by_surname[surname_start[s] .. surname_start[s + 1]).
  std::vector<uint32_t> surname_start;
  RecordIndexArray by_surname;
};

struct CPhoneBase::Indexes {
  ~Indexes() {
    stop.store(true, std::memory_order_relaxed);
    if (builder.joinable()) builder.join();
  }

  // Each published pointer, once set, stays valid and unchanged until the
  // store is cleared; the objects are owned below.
  std::atomic<const NameTables*> names{nullptr};
  std::atomic<const NumberOrder*> numbers{nullptr};
  std::atomic<const SurnameGroups*> surnames{nullptr};
  // Builders hold this while they build and publish; readers never take it.
  std::mutex build_mutex;
  std::unique_ptr<NameTables> names_owned;
  std::unique_ptr<NumberOrder> numbers_owned;
  std::unique_ptr<SurnameGroups> surnames_owned;
  std::thread builder;
  std::atomic<bool> stop{false};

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
  indexes_.reset();  // first: a background build reads the arrays below
  surnames_.clear();
  first_names_.clear();
  patronymics_.clear();
  surname_hashes_.clear();
  first_name_hashes_.clear();
  patronymic_hashes_.clear();
  for (NameEntries* entries : {&surname_entries_, &first_name_entries_, &patronymic_entries_})
    *entries = NameEntries();
  buffer_ = BigBuffer();
  mapping_.reset();
  records_ = nullptr;
  record_count_ = 0;
  indexes_.reset();  // freed before the fresh one is made
  indexes_ = std::make_unique<Indexes>();
}

Status CPhoneBase::Load(const std::string& path, const LoadOptions& options) {
  Clear();
  // The magic and the version come first: a file that is no directory is
  // refused before any room is made for it or any of it is mapped. The
  // records block is then used where it lies in the file's bytes.
  const HeadCheck check_header = [](const unsigned char* head, size_t size) {
    StatusCode code = CheckHeader(head, size);
    return code == StatusCode::kOk ? Status::OK() : Status::Error(code);
  };
  Status status = WithoutThrowing([&] {
    if (options.map) {
      mapping_ = std::make_unique<MappedFile>();
      Status mapped = MapWholeFile(path, mapping_.get(), kZvonHeaderSize, check_header);
      if (!mapped.ok()) return mapped;
      return Parse(mapping_->data(), mapping_->size(), options.name_lists);
    }
    WholeFile file;
    Status read = ReadWholeFile(path, &file, kZvonHeaderSize, check_header);
    if (!read.ok()) return read;
    buffer_ = std::move(file.data);
    return Parse(buffer_.data(), file.size, options.name_lists);
  });
  if (!status.ok()) Clear();
  return status;
}

Status CPhoneBase::LoadFromMemory(const void* data, size_t size, const LoadOptions& options) {
  Clear();
  Status status = WithoutThrowing([&] {
    buffer_ = BigBuffer::TryMake(size ? size : 1);
    if (buffer_.empty()) return CantLoad(ENOMEM);
    if (size) std::memcpy(buffer_.data(), data, size);
    return Parse(buffer_.data(), size, options.name_lists);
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
    ZvonReader::StringBytes unused;
    for (uint32_t i = 0; i < count; ++i) {
      if (!reader.ReadString(&unused)) return false;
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

// A name as every reader takes it: up to its first zero byte.
std::string_view UpToZero(const std::string& name) {
  return std::string_view(name.data(), std::min(name.size(), std::strlen(name.c_str())));
}

}  // namespace

// Reads a name array without copying it: each narrow name is a view of the
// bytes it lies in, up to its first zero byte, and each wide one is
// converted into the entries' own room.
bool CPhoneBase::ReadEntries(ZvonReader* reader, NameEntries* entries) {
  uint32_t count;
  if (!reader->ReadCount(&count)) return false;
  if (count > reader->remaining()) return false;
  entries->views.resize(count);
  // Zero bytes inside names are rare: the next one from a name on is looked
  // for once, by memchr over the rest of the bytes, and every name before
  // it is whole.
  const unsigned char* const start = reader->current();
  const size_t size = reader->remaining();
  size_t zero = 0;  // the offset of the first zero byte at or after it, or size
  bool zero_known = false;
  ZvonReader::StringBytes string;
  for (uint32_t i = 0; i < count; ++i) {
    if (!reader->ReadString(&string)) return false;
    if (string.wide) {
      const std::string& text = entries->wide_names.emplace_back(StringText(string));
      entries->views[i] = UpToZero(text);
      continue;
    }
    const size_t at = size_t(string.data - start);
    if (!zero_known || zero < at) {
      const void* found = std::memchr(start + at, 0, size - at);
      zero = found ? size_t(static_cast<const unsigned char*>(found) - start) : size;
      zero_known = true;
    }
    const size_t length = std::min<size_t>(string.length, zero - at);
    entries->views[i] = {reinterpret_cast<const char*>(string.data), length};
  }
  return true;
}

Status CPhoneBase::Parse(const unsigned char* data, size_t size, bool name_lists) {
  if (StatusCode header = CheckHeader(data, size); header != StatusCode::kOk)
    return Status::Error(header);
  ZvonReader reader(data, size);
  reader.Skip(kZvonHeaderSize);

  const Status damaged = Status::Error(StatusCode::kDamaged);
  uint32_t count;
  if (!reader.ReadCount(&count) || count > INT_MAX || count > reader.remaining() / kRecordSize)
    return damaged;
  records_ = reader.current();
  reader.Skip(size_t(count) * kRecordSize);
  if (!NamesAreWhole(reader)) return damaged;
  if (name_lists) {
    if (!ReadNames(&reader, &surnames_) || !ReadNames(&reader, &first_names_) ||
        !ReadNames(&reader, &patronymics_))
      return damaged;
    HashNames(surnames_, &surname_hashes_);
    HashNames(first_names_, &first_name_hashes_);
    HashNames(patronymics_, &patronymic_hashes_);
    surname_entries_.list = &surnames_;
    first_name_entries_.list = &first_names_;
    patronymic_entries_.list = &patronymics_;
  } else if (!ReadEntries(&reader, &surname_entries_) ||
             !ReadEntries(&reader, &first_name_entries_) ||
             !ReadEntries(&reader, &patronymic_entries_)) {
    return damaged;
  }
  record_count_ = static_cast<int>(count);
  return Status::OK();
}

// ---- Name lookups ----

const CPhoneBase::NameTables& CPhoneBase::NameLookups() const { return BuildNameTables(*indexes_); }

const CPhoneBase::NameTables& CPhoneBase::BuildNameTables(Indexes& ix) const {
  if (const NameTables* ready = ix.names.load(std::memory_order_acquire)) return *ready;
  std::lock_guard<std::mutex> lock(ix.build_mutex);
  if (const NameTables* ready = ix.names.load(std::memory_order_acquire)) return *ready;
  auto built = std::make_unique<NameTables>();
  auto build = [](const NameEntries& entries, const std::vector<uint64_t>& hashes,
                  std::vector<std::pair<uint64_t, int32_t>>* t) {
    t->resize(entries.size());
    const bool hashed = hashes.size() == entries.size();
    for (size_t i = 0; i < t->size(); ++i)
      (*t)[i] = {hashed ? hashes[i] : NameHash(entries[i]), int32_t(i)};
    std::sort(t->begin(), t->end());
  };
  build(surname_entries_, surname_hashes_, &built->surname_lookup);
  build(first_name_entries_, first_name_hashes_, &built->first_name_lookup);
  build(patronymic_entries_, patronymic_hashes_, &built->patronymic_lookup);
  built->surname_self.assign(surname_entries_.size(), -1);
  const auto& t = built->surname_lookup;
  for (size_t k = 0, group = 0; k < t.size(); ++k) {
    if (t[k].first != t[group].first) group = k;  // the first of a hash has its lowest index
    if (t[k].first != 0) built->surname_self[t[k].second] = t[group].second;
  }
  ix.names_owned = std::move(built);
  ix.names.store(ix.names_owned.get(), std::memory_order_release);
  return *ix.names_owned;
}

namespace {

// The lowest index whose hash is hash, by a walk of the hashes (of the names
// themselves, without the name lists): what a lookup table answers, for a
// single question asked before the table exists.
template <typename Entries>
int FirstWithHash(const Entries& entries, const std::vector<uint64_t>& hashes, uint64_t hash) {
  if (hashes.size() == entries.size()) {
    auto it = std::find(hashes.begin(), hashes.end(), hash);
    return it == hashes.end() ? -1 : int(it - hashes.begin());
  }
  for (size_t j = 0; j < entries.size(); ++j) {
    if (NameHash(entries[j]) == hash) return int(j);
  }
  return -1;
}

}  // namespace

int CPhoneBase::LookUp(const std::vector<std::pair<uint64_t, int32_t>>* table,
                       const NameEntries& entries, const std::vector<uint64_t>& hashes,
                       std::string_view text) {
  uint64_t hash = NameHash(text);
  if (hash == 0 || entries.size() == 0) return -1;
  if (table == nullptr) return FirstWithHash(entries, hashes, hash);
  auto it = std::lower_bound(table->begin(), table->end(), std::make_pair(hash, INT32_MIN));
  return it != table->end() && it->first == hash ? it->second : -1;
}

int CPhoneBase::SurnameIndexOf(std::string_view text) const {
  const NameTables* ready = indexes_->names.load(std::memory_order_acquire);
  return LookUp(ready ? &ready->surname_lookup : nullptr, surname_entries_, surname_hashes_, text);
}
int CPhoneBase::SurnameIndexAt(int j) const {
  if (j < 0 || size_t(j) >= surname_entries_.size()) return -1;
  return NameLookups().surname_self[j];
}

int CPhoneBase::FirstNameIndexOf(std::string_view text) const {
  const NameTables* ready = indexes_->names.load(std::memory_order_acquire);
  return LookUp(ready ? &ready->first_name_lookup : nullptr, first_name_entries_,
                first_name_hashes_, text);
}
int CPhoneBase::PatronymicIndexOf(std::string_view text) const {
  const NameTables* ready = indexes_->names.load(std::memory_order_acquire);
  return LookUp(ready ? &ready->patronymic_lookup : nullptr, patronymic_entries_,
                patronymic_hashes_, text);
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
  CountDown& operator++() {
    --value;
    return *this;
  }
  CountDown operator++(int) {
    CountDown old = *this;
    --value;
    return old;
  }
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
    if (KeyMatches(s, SurnameAt(i)) && KeyMatches(f, FirstNameAt(i)) &&
        KeyMatches(p, PatronymicAt(i)))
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
  return index <= kNoSurname && index < surname_entries_.size() ? surname_entries_[index]
                                                                : std::string_view();
}
std::string_view CPhoneBase::FirstNameText(uint32_t index) const {
  return index <= kNoName && index < first_name_entries_.size() ? first_name_entries_[index]
                                                                : std::string_view();
}
std::string_view CPhoneBase::PatronymicText(uint32_t index) const {
  return index <= kNoName && index < patronymic_entries_.size() ? patronymic_entries_[index]
                                                                : std::string_view();
}

// ---- Indexed walks ----

void CPhoneBase::BuildNumberIndex(Indexes& ix) const {
  std::lock_guard<std::mutex> lock(ix.build_mutex);
  if (ix.numbers.load(std::memory_order_acquire)) return;
  // Two stable counting passes over the 24-bit numbers, low 12 bits first,
  // so records of one number stay in ascending index order. The high half of
  // each number travels with its index, and the low half is known from where
  // the first pass put it, so the second pass reads no records.
  const int n = record_count_;
  auto built = std::make_unique<NumberOrder>();
  {
    RecordIndexArray by_low;
    by_low.Resize(size_t(n), n);
    BigArray<uint16_t> high(n);
    std::vector<uint32_t> low_start(4097);  // where each low half's records begin
    for (int i = 0; i < n; ++i) ++low_start[(NumberAt(i) & 0xFFF) + 1];
    for (int b = 0; b < 4096; ++b) low_start[b + 1] += low_start[b];
    std::vector<uint32_t> counts(low_start.begin(), low_start.end() - 1);
    for (int i = 0; i < n; ++i) {
      uint32_t number = NumberAt(i);
      uint32_t at = counts[number & 0xFFF]++;
      by_low.Set(at, i);
      high[at] = static_cast<uint16_t>(number >> 12);
    }
    counts.assign(4097, 0);
    for (int k = 0; k < n; ++k) ++counts[size_t(high[k]) + 1];
    for (int b = 0; b < 4096; ++b) counts[b + 1] += counts[b];
    built->by_number.Resize(n, n, Pages::kHuge);
    // Where a number's records begin in the order: a place whose number
    // differs from the one placed before it in its bucket (none is above
    // 24 bits, so the first of a bucket always does).
    built->group_starts.assign((size_t(n) + 63) / 64, 0);
    std::vector<uint32_t> last_placed(4096, UINT32_MAX);
    uint32_t low = 0;
    for (int k = 0; k < n; ++k) {
      while (uint32_t(k) >= low_start[low + 1]) ++low;
      const uint32_t number = uint32_t(high[k]) << 12 | low;
      const uint32_t at = counts[high[k]]++;
      built->by_number.Set(at, by_low[k]);
      if (last_placed[high[k]] != number) built->group_starts[at / 64] |= uint64_t(1) << (at % 64);
      last_placed[high[k]] = number;
    }
  }
  // Records whose number another record shares: those in groups of more
  // than one.
  built->shares_number.assign((size_t(n) + 63) / 64, 0);
  const std::vector<uint64_t>& starts = built->group_starts;
  auto starts_at = [&](size_t k) { return k == size_t(n) || (starts[k / 64] >> (k % 64) & 1); };
  for (size_t k = 0; k < size_t(n); ++k) {
    if (starts_at(k) && starts_at(k + 1)) continue;
    const int32_t r = built->by_number[k];
    built->shares_number[size_t(r) / 64] |= uint64_t(1) << (r % 64);
  }
  ix.numbers_owned = std::move(built);
  ix.numbers.store(ix.numbers_owned.get(), std::memory_order_release);
}

CPhoneBase::NumberOrderView CPhoneBase::NumberOrderIfBuilt() const {
  const NumberOrder* index = indexes_->numbers.load(std::memory_order_acquire);
  if (index == nullptr) return {};
  return {&index->by_number, index->shares_number.data(), index->group_starts.data()};
}

int CPhoneBase::LastByNumber(int number) const {
  if (number < 0) return -1;
  const NumberOrder* index = indexes_->numbers.load(std::memory_order_acquire);
  if (index == nullptr) return LastWithNumber(number);
  const RecordIndexArray& order = index->by_number;
  // The last entry of the number is the one before the first of the next number.
  auto number_of = [this](int32_t r) { return NumberAt(r); };
  size_t end = order.LowerBound(0, order.size(), uint32_t(number) + 1, number_of);
  if (end == 0) return -1;
  int32_t last = order[end - 1];
  return NumberAt(last) == uint32_t(number) ? last : -1;
}

void CPhoneBase::LastByNumbers(const std::vector<int>& numbers, std::vector<int32_t>* out) const {
  out->assign(numbers.size(), -1);
  if (indexes_->numbers.load(std::memory_order_acquire)) {
    for (size_t k = 0; k < numbers.size(); ++k) (*out)[k] = LastByNumber(numbers[k]);
    return;
  }
  // Records carry 24-bit numbers: a bit per possible number says which are
  // asked for, and the first record of each met from the top is its last.
  std::vector<uint64_t> wanted(size_t(1) << 18, 0);
  std::unordered_map<uint32_t, int32_t> last;
  size_t open = 0;
  for (int number : numbers) {
    if (number < 0 || number > 0xFFFFFF) continue;
    uint64_t& word = wanted[uint32_t(number) >> 6];
    const uint64_t bit = uint64_t(1) << (number & 63);
    if (!(word & bit)) ++open;
    word |= bit;
  }
  for (int i = record_count_ - 1; i >= 0 && open > 0; --i) {
    const uint32_t number = NumberAt(i);
    uint64_t& word = wanted[number >> 6];
    const uint64_t bit = uint64_t(1) << (number & 63);
    if (word & bit) {
      word &= ~bit;  // answered: later (lower) records of it are not the last
      last.emplace(number, i);
      --open;
    }
  }
  for (size_t k = 0; k < numbers.size(); ++k) {
    auto it = numbers[k] < 0 ? last.end() : last.find(uint32_t(numbers[k]));
    if (it != last.end()) (*out)[k] = it->second;
  }
}

void CPhoneBase::BuildSurnameIndex(Indexes& ix) const {
  std::lock_guard<std::mutex> lock(ix.build_mutex);
  if (ix.surnames.load(std::memory_order_acquire)) return;
  auto built = std::make_unique<SurnameGroups>();
  const size_t groups = surname_entries_.size();
  const int n = record_count_;
  built->surname_start.assign(groups + 2, 0);
  for (int i = 0; i < n; ++i) {
    uint32_t s = SurnameAt(i);
    if (s < groups) ++built->surname_start[s + 2];
  }
  for (size_t g = 2; g < groups + 2; ++g) built->surname_start[g] += built->surname_start[g - 1];
  built->by_surname.Resize(built->surname_start[groups + 1], n, Pages::kHuge);
  for (int i = 0; i < n; ++i) {
    uint32_t s = SurnameAt(i);
    if (s < groups) built->by_surname.Set(built->surname_start[s + 1]++, i);
  }
  built->surname_start.pop_back();  // now group s starts at surname_start[s]
  ix.surnames_owned = std::move(built);
  ix.surnames.store(ix.surnames_owned.get(), std::memory_order_release);
}

const std::vector<int32_t>& CPhoneBase::PersonOrder(const SurnameGroups& index, int s) const {
  Indexes& ix = *indexes_;
  std::lock_guard<std::mutex> lock(ix.person_mutex);
  std::vector<int32_t>& order = ix.person_order[s];
  if (order.empty()) {
    for (uint32_t k = index.surname_start[s]; k < index.surname_start[s + 1]; ++k)
      order.push_back(index.by_surname[k]);
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
      uint32_t fa = FirstNameAt(a), fb = FirstNameAt(b);
      return fa != fb ? fa < fb : PatronymicAt(a) < PatronymicAt(b);
    });
  }
  return order;
}

namespace {

// The record's bytes from kOwnerBytesAt on, eight of them, as a
// little-endian number: the three name fields lie in it.
constexpr int kOwnerBytesAt = 2;
static_assert(kSurnameField.offset >= kOwnerBytesAt && kFirstNameField.offset >= kOwnerBytesAt &&
              kPatronymicField.offset >= kOwnerBytesAt);
static_assert(kSurnameField.offset + kSurnameField.width <= kOwnerBytesAt + 8 &&
              kFirstNameField.offset + kFirstNameField.width <= kOwnerBytesAt + 8 &&
              kPatronymicField.offset + kPatronymicField.width <= kOwnerBytesAt + 8 &&
              kOwnerBytesAt + 8 <= int(kRecordSize));

inline uint64_t LoadLittle64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline uint32_t LoadLittle32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

// The owner keys as one masked comparison of a record's name bytes: a scan
// then costs one load per record, whichever keys are given. A key of -1 is
// left out of the mask; a key no field of its width can hold matches nothing.
struct OwnerKeys {
  uint64_t mask = 0, value = 0;
  bool none = false;

  OwnerKeys(int s, int f, int p) {
    Add(s, kSurnameField);
    Add(f, kFirstNameField);
    Add(p, kPatronymicField);
  }
  void Add(int key, RecordField field) {
    if (key == -1) return;
    const int bits = 8 * field.width;
    if (key < 0 || uint64_t(key) >> bits != 0) {
      none = true;
      return;
    }
    const int shift = 8 * (field.offset - kOwnerBytesAt);
    mask |= ((uint64_t(1) << bits) - 1) << shift;
    value |= uint64_t(key) << shift;
  }
  bool Match(const unsigned char* record) const {
    return (LoadLittle64(record + kOwnerBytesAt) & mask) == value;
  }
};

}  // namespace

void CPhoneBase::ScanByOwner(int s, int f, int p, std::vector<int32_t>* out) const {
  const OwnerKeys keys(s, f, p);
  if (keys.none) return;
  const unsigned char* const records = records_;
  for (int i = record_count_ - 1; i >= 0; --i) {
    if (keys.Match(records + size_t(i) * kRecordSize)) out->push_back(i);
  }
}

int CPhoneBase::LastWithNumber(int number) const {
  static_assert(kNumberField.width == 3 && kNumberField.offset + 4 <= int(kRecordSize));
  if (number < 0 || number > 0xFFFFFF) return -1;
  // Four bytes from the number on, the fourth masked off: one load a record.
  const unsigned char* const records = records_ + kNumberField.offset;
  for (int i = record_count_ - 1; i >= 0; --i) {
    if ((LoadLittle32(records + size_t(i) * kRecordSize) & 0xFFFFFF) == uint32_t(number)) return i;
  }
  return -1;
}

void CPhoneBase::FindAllByOwner(int s, int f, int p, std::vector<int32_t>* out) const {
  if (s < -1 || f < -1 || p < -1) return;
  if (s == -1 && f == -1 && p == -1) {
    AppendAllDescending(record_count_, out);
    return;
  }
  const SurnameGroups* index = indexes_->surnames.load(std::memory_order_acquire);
  if (s < 0 || size_t(s) >= surname_entries_.size() || index == nullptr) {
    ScanByOwner(s, f, p, out);
    return;
  }
  const SurnameGroups& ix = *index;
  const uint32_t begin = ix.surname_start[s], end = ix.surname_start[s + 1];
  if (f == -1 && p == -1) {
    ix.by_surname.AppendBackwards(begin, end, out);  // the group is in ascending order
    return;
  }
  if (f != -1 && p != -1 && end - begin >= kPersonOrderMinGroup) {
    const std::vector<int32_t>& order = PersonOrder(ix, s);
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
                                      std::vector<int32_t>* out,
                                      std::vector<size_t>* counts) const {
  if (counts) counts->clear();
  if (f < -1 || p < -1) {
    if (counts) counts->assign(keys.size(), 0);
    return;
  }
  const size_t groups = surname_entries_.size();
  // How many records the groups hold: when they are a good part of the
  // directory and the names must be checked, one pass over the records
  // beats visiting each group's records where they lie.
  // Without the surname index every group is a scan of its own: one pass
  // for all of them is the way.
  const SurnameGroups* index = indexes_->surnames.load(std::memory_order_acquire);
  uint64_t grouped = index ? 0 : uint64_t(record_count_);
  if (index && (f != -1 || p != -1)) {
    for (int32_t s : keys) {
      if (s >= 0 && size_t(s) < groups)
        grouped += index->surname_start[s + 1] - index->surname_start[s];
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
    if (index && f == -1 && p == -1) {
      // Every record of each group is an answer: room for them all at once,
      // rather than doubling as they come (millions for a short part).
      size_t total = 0;
      for (int32_t s : keys) {
        if (s >= 0 && size_t(s) < groups)
          total += index->surname_start[s + 1] - index->surname_start[s];
      }
      out->reserve(out->size() + total);
    }
    for (int32_t s : keys) {
      if (auto* slot = repeat_or_mark(s)) {
        FindAllByOwner(s, f, p, out);
        answered_now(slot);
      }
    }
    return;
  }
  // The records of the keys' groups whose names match are collected group by
  // group in the keys' order, each group from its last record down.
  std::vector<uint32_t> place(groups, UINT32_MAX);  // UINT32_MAX: not a key
  std::vector<uint32_t> count(groups, 0);
  for (int32_t s : keys)
    if (s >= 0 && size_t(s) < groups) place[s] = 0;
  // Two passes over the records: the first counts each group's matches,
  // the second, from the last record down, puts them in place.
  std::vector<int32_t> collected;
  auto collect = [&](auto names_match) {
    const unsigned char* r = records_;
    for (int i = 0; i < record_count_; ++i, r += kRecordSize) {
      // The names first: they lie in the record, the group's slot may not be cached.
      if (!names_match(DecodeField(r, kFirstNameField), DecodeField(r, kPatronymicField))) continue;
      uint32_t s = DecodeField(r, kSurnameField);
      if (s < groups && place[s] == 0) ++count[s];
    }
    size_t total = 0;
    for (int32_t s : keys) {
      if (s < 0 || size_t(s) >= groups || place[s] != 0 || count[s] == 0) continue;
      place[s] = uint32_t(total) + 1;  // 0 stays "a key not yet placed"
      total += count[s];
    }
    collected.resize(total);
    r = records_ + size_t(record_count_) * kRecordSize;
    for (int i = record_count_ - 1; i >= 0; --i) {
      r -= kRecordSize;
      if (!names_match(DecodeField(r, kFirstNameField), DecodeField(r, kPatronymicField))) continue;
      uint32_t s = DecodeField(r, kSurnameField);
      if (s < groups && place[s] != 0 && place[s] != UINT32_MAX) collected[place[s]++ - 1] = i;
    }
    // place[s] - 1 now is where group s ends in collected.
  };
  if (f == -1 && p == -1) {
    collect([](uint32_t, uint32_t) { return true; });
  } else if (p == -1) {
    collect([f](uint32_t first, uint32_t) { return first == uint32_t(f); });
  } else if (f == -1) {
    collect([p](uint32_t, uint32_t patronymic) { return patronymic == uint32_t(p); });
  } else {
    collect([f, p](uint32_t first, uint32_t patronymic) {
      return first == uint32_t(f) && patronymic == uint32_t(p);
    });
  }
  for (int32_t s : keys) {
    if (auto* slot = repeat_or_mark(s)) {
      if (s < 0 || size_t(s) >= groups) {
        FindAllByOwner(s, f, p, out);  // -1, or a value no surname has: a scan of its own
      } else if (count[s] != 0) {
        const uint32_t end = place[s] - 1;
        out->insert(out->end(), collected.begin() + (end - count[s]), collected.begin() + end);
      }
      answered_now(slot);
    }
  }
}

bool CPhoneBase::PatternFromIndex(const RecordIndexArray& order, const uint8_t pattern[7],
                                  std::vector<int32_t>* out) const {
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
  const NumberOrder* index = indexes_->numbers.load(std::memory_order_acquire);
  if (index && PatternFromIndex(index->by_number, pattern, out)) return;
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
  buffer_.UseHugePages();
  BuildNameTables(*indexes_);
  BuildNumberIndex(*indexes_);
  BuildSurnameIndex(*indexes_);
}

void CPhoneBase::StartIndexBuild() const {
  Indexes& ix = *indexes_;
  if (ix.builder.joinable()) return;
  // The thread works on these indexes, not on whatever indexes_ holds later:
  // a load or the store's end stops it between steps and waits for it.
  auto build = [this, &ix] {
    if (ix.stop.load(std::memory_order_relaxed)) return;
    // The file was read into ordinary pages, so that the window came up
    // without waiting for huge ones; sorts read its records at random.
    buffer_.UseHugePages();
    if (ix.stop.load(std::memory_order_relaxed)) return;
    BuildNameTables(ix);
    if (ix.stop.load(std::memory_order_relaxed)) return;
    BuildNumberIndex(ix);
    if (ix.stop.load(std::memory_order_relaxed)) return;
    BuildSurnameIndex(ix);
  };
  try {
    ix.builder = std::thread(build);
  } catch (const std::system_error&) {
    // No thread to be had: the searches keep to their scans.
  }
}

bool CPhoneBase::IndexesReady() const {
  const Indexes& ix = *indexes_;
  return ix.names.load(std::memory_order_acquire) && ix.numbers.load(std::memory_order_acquire) &&
         ix.surnames.load(std::memory_order_acquire);
}

}  // namespace abonix
