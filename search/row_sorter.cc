#include "search/row_sorter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "directory/big_buffer.h"
#include "directory/cp1251.h"
#include "directory/zvon_format.h"

namespace abonix {

namespace {

// How many names a name column's array holds, and name j of it. The number
// column has none.
size_t NameCount(const CPhoneBase& base, Column column) {
  switch (column) {
    case Column::kNumber:
      return 0;
    case Column::kSurname:
      return base.SurnameCount();
    case Column::kFirstName:
      return base.FirstNameCount();
    case Column::kPatronymic:
      return base.PatronymicCount();
  }
  return 0;
}

std::string_view NameEntry(const CPhoneBase& base, Column column, size_t j) {
  switch (column) {
    case Column::kNumber:
      break;
    case Column::kSurname:
      return base.SurnameEntry(j);
    case Column::kFirstName:
      return base.FirstNameEntry(j);
    case Column::kPatronymic:
      return base.PatronymicEntry(j);
  }
  return {};
}

// Record r's raw field of a name column; the number column's number.
[[gnu::always_inline]] inline uint32_t NameField(const CPhoneBase& base, Column column, int r) {
  switch (column) {
    case Column::kNumber:
      return base.NumberAt(r);
    case Column::kSurname:
      return base.SurnameAt(r);
    case Column::kFirstName:
      return base.FirstNameAt(r);
    case Column::kPatronymic:
      return base.PatronymicAt(r);
  }
  return 0;
}

// The slot of record r's name in its column's rank table (see
// RowSorter::NameOrder): the name's index, or none ("no name") above the
// column's sentinel, beyond its array, or for a record outside the directory.
[[gnu::always_inline]] inline uint32_t NameSlot(const CPhoneBase& base, Column column, int32_t r,
                                                uint32_t none) {
  if (r < 0 || r >= base.RecordCount()) return none;
  const uint32_t field = NameField(base, column, r);
  const uint32_t sentinel = column == Column::kSurname ? kNoSurname : kNoName;
  return field > sentinel || field >= none ? none : field;
}

}  // namespace

RowSorter::RowSorter(const CPhoneBase& base) : base_(base) {}

RowSorter::~RowSorter() {
  if (preparer_.joinable()) preparer_.join();
}

void RowSorter::PrepareInBackground() {
  if (preparer_.joinable() || ready_.load(std::memory_order_acquire)) return;
  try {
    preparer_ = std::thread([this] {
      auto tables = std::make_unique<RankTables>();
      for (const ColumnInfo& info : kColumns) {
        if (info.column == Column::kNumber) continue;
        MakeOrder(base_, info.column, &tables->columns[static_cast<int>(info.column)]);
      }
      prepared_ = std::move(tables);
      ready_.store(prepared_.get(), std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the first sorts order the names themselves.
  }
}

const RowSorter::NameOrder& RowSorter::Order(Column column) {
  const int slot = static_cast<int>(column);
  if (const RankTables* ready = ready_.load(std::memory_order_acquire)) return ready->columns[slot];
  NameOrder& order = own_.columns[slot];
  if (order.ranks.size() != NameCount(base_, column) + 1) MakeOrder(base_, column, &order);
  return order;
}

void RowSorter::MakeOrder(const CPhoneBase& base, Column column, NameOrder* out) {
  std::vector<uint32_t>& ranks = out->ranks;
  // Names in their displayed form, ordered once; names that compare equal
  // share a rank. The last slot stands for "no name" and ranks with the empty text.
  const size_t count = NameCount(base, column);
  std::vector<std::string> shown(count);
  for (size_t i = 0; i < count; ++i) shown[i] = CapitalizeFirst(NameEntry(base, column, i));
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return MbsICmp(shown[a], shown[b]) < 0; });
  ranks.assign(count + 1, 0);
  uint32_t rank = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && MbsICmp(shown[order[k - 1]], shown[order[k]]) != 0) ++rank;
    if (k == 0 && !shown[order[0]].empty()) ++rank;  // rank 0 belongs to the empty text
    ranks[order[k]] = rank;
  }
  std::vector<uint32_t> fields(count + 1, 0);
  for (int r = 0; r < base.RecordCount(); ++r) ++fields[NameSlot(base, column, r, uint32_t(count))];
  out->records.assign(size_t(rank) + 1, 0);
  for (size_t j = 0; j <= count; ++j) out->records[ranks[j]] += fields[j];
}

namespace {

// Where a sort writes its rows: Prepare(n) makes room for n rows (the source
// has been read in full by then when sorting in place), Set(k, r) puts row k.
struct VectorOut {
  std::vector<int32_t>* rows;
  void Prepare(size_t n) { rows->resize(n); }
  void Set(size_t k, int32_t r) { (*rows)[k] = r; }
  int32_t Get(size_t k) const { return (*rows)[k]; }
};

struct PackedOut {
  RecordIndexArray* rows;
  int record_count;
  // Every row is set afterwards: rows sorted in place keep their block.
  void Prepare(size_t n) { rows->Reshape(n, record_count); }
  void Set(size_t k, int32_t r) { rows->Set(k, r); }
  int32_t Get(size_t k) const { return (*rows)[k]; }
};

// Runs fn(part, begin, end) over [0, n) split in parts, the parts after the
// first on threads of their own; the split depends only on n and parts.
template <typename Fn>
void InParts(size_t n, int parts, Fn fn) {
  if (parts <= 1) {
    fn(0, size_t(0), n);
    return;
  }
  std::vector<std::thread> others;
  for (int part = 1; part < parts; ++part) {
    const size_t begin = n * part / parts, end = n * (part + 1) / parts;
    try {
      others.emplace_back([&fn, part, begin, end] { fn(part, begin, end); });
    } catch (const std::system_error&) {
      fn(part, begin, end);  // no thread to be had: this part here
    }
  }
  fn(0, size_t(0), n / parts);
  for (std::thread& other : others) other.join();
}

// Rows ordered by number from the store's number index: the rows are marked
// in a bitmap and the index walked in the wanted direction, so no record is
// read at random. Rows whose number another record shares keep the rows'
// order among themselves, as the counting sort keeps it: their places in the
// rows are noted first, by their rank among the records that share. False,
// with nothing written, when a row is outside the records or appears twice,
// or when more than a quarter of the records share their number.
template <typename Source, typename Out>
bool SortByNumberFromIndex(const CPhoneBase& base, const CPhoneBase::NumberOrderView& index,
                           bool descending, Source source, size_t n, Out out) {
  const size_t count = size_t(base.RecordCount());
  auto bit = [](const uint64_t* bits, size_t k) { return (bits[k >> 6] >> (k & 63)) & 1; };
  const uint64_t* shares = index.shares_number;
  const size_t words = (count + 63) / 64;
  BigArray<uint32_t> rank_before(words + 1);  // sharing records below each word
  for (size_t w = 0; w < words; ++w)
    rank_before[w + 1] = rank_before[w] + uint32_t(__builtin_popcountll(shares[w]));
  auto rank_of = [&](size_t r) {
    const uint64_t below = (uint64_t(1) << (r & 63)) - 1;
    return rank_before[r >> 6] + uint32_t(__builtin_popcountll(shares[r >> 6] & below));
  };
  // Where most numbers are shared, nearly every row would be placed twice
  // at random (noted, then looked up): the counting sort does better.
  if (rank_before[words] > count / 4) return false;

  // Rows are read with the bitmap words of rows further on requested early.
  // Large sorts share each pass between two threads: each part marks its
  // rows in a bitmap of its own, and a row given twice shows as fewer
  // marks than rows once they are merged.
  constexpr size_t kAhead = 32;
  const int parts = n >= (size_t(1) << 20) && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  BigArray<uint64_t> marks[2];
  // By rank: where the row stands, packed like the rows (threads write
  // different rows' bytes).
  RecordIndexArray place;
  place.Resize(rank_before[words], base.RecordCount());
  std::atomic<bool> outside{false}, twice{false};
  for (int part = 0; part < parts; ++part) marks[part] = BigArray<uint64_t>(words);
  InParts(n, parts, [&](int part, size_t begin, size_t end) {
    uint64_t* mine = marks[part].data();
    for (size_t k = begin; k < end; ++k) {
      if (k + kAhead < end) {
        const size_t ahead = size_t(uint32_t(source(k + kAhead))) >> 6;
        if (ahead < words) {
          __builtin_prefetch(&mine[ahead], 1);
          __builtin_prefetch(&shares[ahead]);
        }
      }
      const int32_t row = source(k);
      if (row < 0 || size_t(row) >= count) {
        outside = true;
        return;
      }
      const size_t r = size_t(row);
      const uint64_t mask = uint64_t(1) << (r & 63);
      if (mine[r >> 6] & mask) {
        twice = true;
        return;
      }
      mine[r >> 6] |= mask;
      if (shares[r >> 6] & mask) place.Set(rank_of(r), int32_t(k));
    }
  });
  if (outside || twice) return false;
  BigArray<uint64_t>& in_rows = marks[0];
  size_t marked = 0;
  for (size_t w = 0; w < words; ++w) {
    if (parts > 1) in_rows[w] |= marks[1][w];
    marked += size_t(__builtin_popcountll(in_rows[w]));
  }
  if (marked != n) return false;
  marks[1] = BigArray<uint64_t>();
  // Every record a row once: no record needs looking up in the walk, and
  // each place of the order is one place of the output.
  const bool every_record = n == count;

  // One number's rows, (place, record), for each of the two walks; a
  // number seldom has more than a few. Made before the output replaces the
  // source (it may be the source itself, read in full by now).
  std::vector<std::pair<uint32_t, int32_t>> groups[2];
  for (auto& group : groups) group.reserve(64);
  out.Prepare(n);
  const uint64_t* rows = in_rows.data();
  const uint64_t* starts = index.group_starts;
  const RecordIndexArray& order = *index.order;
  const size_t size = order.size();
  // Whether place k of the order holds a number of its own: it starts a
  // group and so does the next place.
  auto alone = [&](size_t k) { return bit(starts, k) && (k + 1 == size || bit(starts, k + 1)); };
  // Walks places [begin, end) of the order in the sort's direction, writing
  // from output place at.
  auto walk = [&](size_t begin, size_t end, size_t at,
                  std::vector<std::pair<uint32_t, int32_t>>& room) {
    // A local of its own, which the loop below keeps in registers.
    std::vector<std::pair<uint32_t, int32_t>> group = std::move(room);
    auto flush = [&] {
      if (group.size() > 1) std::sort(group.begin(), group.end());
      for (const auto& entry : group) out.Set(at++, entry.second);
      group.clear();
    };
    auto visit = [&](size_t k) {
      if (!every_record && k + kAhead < end)
        __builtin_prefetch(&rows[size_t(order[k + kAhead]) >> 6]);
      const int32_t record = order[k];
      const size_t r = size_t(record);
      if (!every_record && !bit(rows, r)) return;
      if (alone(k)) {
        out.Set(at++, record);
      } else {
        group.emplace_back(uint32_t(place[rank_of(r)]), record);
      }
    };
    if (descending) {
      for (size_t k = end; k-- > begin;) {
        visit(k);
        if (bit(starts, k)) flush();
      }
    } else {
      for (size_t k = begin; k < end; ++k) {
        if (bit(starts, k)) flush();
        visit(k);
      }
    }
    flush();
  };
  if (!every_record || parts == 1) {
    walk(0, size, 0, groups[0]);
    return true;
  }
  // Split where a number's records begin, so that no number is cut in two.
  size_t middle = size / 2;
  while (middle < size && !bit(starts, middle)) ++middle;
  InParts(2, 2, [&](int part, size_t, size_t) {
    const bool first = part == 0;
    const size_t begin = first ? 0 : middle, end = first ? middle : size;
    walk(begin, end, descending ? size - end : begin, groups[part]);
  });
  return true;
}

// A name column's sort key of a record: its name's rank, turned round for
// a descending sort. The field's place in the record is fixed when compiled,
// so that reading a key is a few instructions besides its fetch.
template <int kOffset, int kWidth>
struct NameKey {
  const unsigned char* records;
  int record_count;
  uint32_t sentinel;  // fields above it mean "no name"
  uint32_t none;      // the "no name" slot of ranks
  const uint32_t* ranks;
  uint32_t max_key;
  bool descending;

  // Record r's slot in ranks (see NameSlot): what reading the record gives.
  [[gnu::always_inline]] uint32_t Slot(int32_t r) const {
    if (uint32_t(r) >= uint32_t(record_count)) return none;
    const uint32_t field =
        DecodeField(records + size_t(r) * kRecordSize, RecordField{kOffset, kWidth});
    return field <= sentinel && field < none ? field : none;
  }
  // The key of a slot: slots() of them, from 0.
  [[gnu::always_inline]] uint32_t OfSlot(uint32_t slot) const {
    const uint32_t rank = ranks[slot];
    return descending ? max_key - rank : rank;
  }
  size_t slots() const { return size_t(none) + 1; }
  [[gnu::always_inline]] uint32_t operator()(int32_t r) const { return OfSlot(Slot(r)); }
};

// A number sort's key of a record: its number, turned round for a
// descending sort; a row outside the records counts as number 0.
struct NumberKey {
  const unsigned char* records;
  int record_count;
  bool descending;

  [[gnu::always_inline]] uint32_t Slot(int32_t r) const {
    if (uint32_t(r) >= uint32_t(record_count)) return 0;
    return DecodeField(records + size_t(r) * kRecordSize, kNumberField);
  }
  [[gnu::always_inline]] uint32_t OfSlot(uint32_t number) const {
    return descending ? 0xFFFFFF - number : number;
  }
  [[gnu::always_inline]] uint32_t operator()(int32_t r) const { return OfSlot(Slot(r)); }
};

// How many rows have each key. Unless the rows are few, they are marked in
// a bitmap of the records. When every record is a row once, the counts are the directory's
// own: whole, read backwards when whole_backwards is set (when given); when no record is a row
// twice, the keys are read from the marked records in record order, which costs far less than
// reading them in the rows' order; otherwise they are read in the rows' order.
template <typename Source, typename KeyOf>
std::vector<uint32_t> KeyCounts(size_t n, int record_count, size_t keys, int parts, Source source,
                                KeyOf key_of, const std::vector<uint32_t>* whole = nullptr,
                                bool whole_backwards = false) {
  std::vector<uint32_t> per_part[2];
  for (int part = 0; part < parts; ++part) per_part[part].assign(keys, 0);
  auto sum_parts = [&] {
    if (parts > 1) {
      for (size_t key = 0; key < keys; ++key) per_part[0][key] += per_part[1][key];
    }
    return std::move(per_part[0]);
  };
  auto in_row_order = [&] {
    InParts(n, parts, [&](int part, size_t begin, size_t end) {
      uint32_t* count = per_part[part].data();
      for (size_t k = begin; k < end; ++k) ++count[key_of(source(k))];
    });
    return sum_parts();
  };
  // Few rows among many records: a bitmap of the records costs more than
  // the rows' own fetches.
  if (n * 16 < size_t(record_count)) return in_row_order();
  const size_t words = (size_t(record_count) + 63) / 64;
  BigArray<uint64_t> marks[2];
  for (int part = 0; part < parts; ++part) marks[part] = BigArray<uint64_t>(words);
  std::atomic<size_t> outside{0};
  InParts(n, parts, [&](int part, size_t begin, size_t end) {
    uint64_t* mine = marks[part].data();
    size_t here = 0;
    for (size_t k = begin; k < end; ++k) {
      const int32_t r = source(k);
      if (r < 0 || r >= record_count) {
        ++here;
        continue;
      }
      mine[size_t(r) >> 6] |= uint64_t(1) << (r & 63);
    }
    outside += here;
  });
  size_t marked = 0;
  for (size_t w = 0; w < words; ++w) {
    if (parts > 1) marks[0][w] |= marks[1][w];
    marked += size_t(__builtin_popcountll(marks[0][w]));
  }
  marks[1] = BigArray<uint64_t>();
  if (whole && marked == size_t(record_count) && marked + outside == n) {
    for (size_t key = 0; key < keys; ++key)
      per_part[0][key] = (*whole)[whole_backwards ? keys - 1 - key : key];
    per_part[0][key_of(-1)] += uint32_t(outside);
    return std::move(per_part[0]);
  }
  if (marked + outside != n) return in_row_order();
  InParts(words, parts, [&](int part, size_t begin, size_t end) {
    uint32_t* count = per_part[part].data();
    for (size_t w = begin; w < end; ++w) {
      for (uint64_t bits = marks[0][w]; bits != 0; bits &= bits - 1)
        ++count[key_of(int32_t(w * 64 + size_t(__builtin_ctzll(bits))))];
    }
  });
  per_part[0][key_of(-1)] += uint32_t(outside);
  return sum_parts();
}

// The groups a DealAndSettle sort deals the rows into: group g holds the
// rows of keys first[g] .. first[g + 1] - 1, placed from begin[g] on
// (begin[G] is the row count); mixed[g] says it may hold more than one key.
struct DealGroups {
  std::vector<size_t> begin;
  std::vector<uint32_t> first;
  std::vector<bool> mixed;
  size_t size() const { return mixed.size(); }
};

// Groups of neighbouring keys from the count of each key, each of about
// n / 128 rows at most unless one key has more; with few keys, a group for
// each. group_of receives each key's group.
DealGroups GroupsOfKeys(const std::vector<uint32_t>& count, size_t n,
                        std::vector<uint32_t>* group_of) {
  const size_t keys = count.size();
  DealGroups groups;
  group_of->resize(keys);
  const size_t target = std::max<size_t>(n / 128, 4096);
  size_t at = 0, in_group = 0, keys_with_rows = 0;
  for (size_t key = 0; key < keys; ++key) {
    const bool fresh =
        groups.begin.empty() || keys <= 256 || (in_group > 0 && in_group + count[key] > target);
    if (fresh) {
      groups.begin.push_back(at);
      groups.first.push_back(uint32_t(key));
      groups.mixed.push_back(false);
      in_group = 0;
      keys_with_rows = 0;
    }
    (*group_of)[key] = uint32_t(groups.size() - 1);
    if (count[key] > 0 && ++keys_with_rows > 1) groups.mixed.back() = true;
    in_group += count[key];
    at += count[key];
  }
  groups.first.push_back(uint32_t(keys));
  groups.begin.push_back(n);
  return groups;
}

// Groups of 2^shift neighbouring keys each, from the count of each group.
DealGroups GroupsOfBits(const std::vector<uint32_t>& count, int shift) {
  DealGroups groups;
  size_t at = 0;
  for (size_t g = 0; g < count.size(); ++g) {
    groups.begin.push_back(at);
    groups.first.push_back(uint32_t(g << shift));
    groups.mixed.push_back(count[g] > 1);
    at += count[g];
  }
  groups.first.push_back(uint32_t(count.size() << shift));
  groups.begin.push_back(at);
  return groups;
}

// A stable counting sort that never holds the rows twice over, nor a key
// for every row. key_of gives a record's slot (what reading the record
// yields) and a slot's key (key_of.Slot, key_of.OfSlot); group_of_slot the
// group of a slot's key. The rows are dealt into the groups, each group's
// rows written in the rows' order where the group belongs in the output;
// then each group of more than one key is ordered by its keys in a small
// buffer. Two threads deal large sorts, one from each end of the rows
// towards the middle, writing each group from its two ends, so that the
// output's pages are taken in step with the source's being read; the
// source's, when it is spent (about to be replaced by the output), are
// given back as it is read.
template <typename Source, typename KeyOf, typename GroupOf, typename Out>
void DealAndSettle(size_t n, int parts, Source source, KeyOf key_of, GroupOf group_of_slot,
                   const DealGroups& groups, Out out, RecordIndexArray* spent,
                   const unsigned char* records) {
  const std::vector<size_t>& begin = groups.begin;
  const std::vector<uint32_t>& first = groups.first;
  const size_t group_count = groups.size();

  // Everything the settling needs is made before the first row moves, so
  // that a sort without room leaves the rows as they were.
  // A group with few rows for its keys is ordered by sorting them rather
  // than by counting its keys.
  auto sparse = [&](size_t g) {
    return (begin[g + 1] - begin[g]) * 4 < size_t(first[g + 1] - first[g]);
  };
  size_t widest = 0, span = 0, widest_sparse = 0;
  for (size_t g = 0; g < group_count; ++g) {
    if (!groups.mixed[g]) continue;
    widest = std::max(widest, begin[g + 1] - begin[g]);
    if (sparse(g)) {
      widest_sparse = std::max(widest_sparse, begin[g + 1] - begin[g]);
    } else {
      span = std::max<size_t>(span, first[g + 1] - first[g]);
    }
  }
  BigArray<int32_t> held_rows[2];
  BigArray<uint32_t> held_keys[2];
  BigArray<uint64_t> held_pairs[2];
  std::vector<uint32_t> next[2];
  for (int part = 0; part < parts; ++part) {
    held_rows[part] = BigArray<int32_t>(widest);
    held_keys[part] = BigArray<uint32_t>(widest);
    held_pairs[part] = BigArray<uint64_t>(widest_sparse);
    next[part].resize(span + 1);
  }
  std::vector<size_t> front(begin.begin(), begin.end() - 1);
  std::vector<size_t> back(begin.begin() + 1, begin.end());
  out.Prepare(n);

  constexpr size_t kChunk = 4096;        // rows dealt together
  constexpr size_t kAhead = 64;          // rows whose records are requested ahead of use
  constexpr size_t kGiveBack = 1 << 18;  // rows read between two give-backs
  // Requests a record into the cache. Only a hint: a request for a row
  // outside the records asks for nothing that matters and never faults.
  auto fetch = [records](int32_t r) {
    __builtin_prefetch(records + size_t(uint32_t(r)) * kRecordSize);
  };
  InParts(n, parts, [&](int part, size_t from, size_t to) {
    // A chunk at a time: first each row's group is found, with the records
    // of rows further on requested early, then the rows are written out.
    const bool forward = part == 0;
    std::vector<size_t>& ends = forward ? front : back;
    const size_t total = to - from;
    auto row_at = [&](size_t i) { return source(forward ? from + i : to - 1 - i); };
    uint32_t slot[kChunk];
    size_t given_back = 0;
    for (size_t done = 0; done < total; done += kChunk) {
      const size_t m = std::min(kChunk, total - done);
      for (size_t i = 0; i < m; ++i) {
        if (done + i + kAhead < total) fetch(row_at(done + i + kAhead));
        slot[i] = key_of.Slot(row_at(done + i));
      }
      if (forward) {
        for (size_t i = 0; i < m; ++i) out.Set(ends[group_of_slot(slot[i])]++, row_at(done + i));
      } else {
        for (size_t i = 0; i < m; ++i) out.Set(--ends[group_of_slot(slot[i])], row_at(done + i));
      }
      if (spent && done + m - given_back >= kGiveBack) {
        if (forward) {
          spent->ReleaseElements(from + given_back, from + done + m);
        } else {
          spent->ReleaseElements(to - done - m, to - given_back);
        }
        given_back = done + m;
      }
    }
  });
  if (spent) spent->ReleaseElements(0, n);

  // Each group of more than one key, ordered by key in the buffer of the
  // thread whose half of the output it starts in.
  InParts(parts, parts, [&](int part, size_t, size_t) {
    int32_t* rows = held_rows[part].data();
    uint32_t* held = held_keys[part].data();
    std::vector<uint32_t>& place = next[part];
    for (size_t g = 0; g < group_count; ++g) {
      if (!groups.mixed[g] || (parts > 1 && (begin[g] < n / 2) != (part == 0))) continue;
      const size_t size = begin[g + 1] - begin[g];
      // Each record is read kAhead rows after it was requested; the keys
      // of the slots read are looked up afterwards, all at once.
      for (size_t k = 0; k < size; ++k) {
        rows[k] = out.Get(begin[g] + k);
        fetch(rows[k]);
        if (k >= kAhead) held[k - kAhead] = key_of.Slot(rows[k - kAhead]);
      }
      for (size_t k = size > kAhead ? size - kAhead : 0; k < size; ++k)
        held[k] = key_of.Slot(rows[k]);
      for (size_t k = 0; k < size; ++k) held[k] = key_of.OfSlot(held[k]) - first[g];
      if (sparse(g)) {
        // By (key, place in the group): the order is stable.
        uint64_t* pairs = held_pairs[part].data();
        for (size_t k = 0; k < size; ++k) pairs[k] = uint64_t(held[k]) << 32 | k;
        std::sort(pairs, pairs + size);
        for (size_t k = 0; k < size; ++k) out.Set(begin[g] + k, rows[uint32_t(pairs[k])]);
        continue;
      }
      // Where each key's rows start, from how many each has.
      const size_t keys = first[g + 1] - first[g];
      std::fill(place.begin(), place.begin() + keys + 1, 0);
      for (size_t k = 0; k < size; ++k) ++place[held[k] + 1];
      place[0] = uint32_t(begin[g]);
      for (size_t key = 0; key < keys; ++key) place[key + 1] += place[key];
      for (size_t k = 0; k < size; ++k) out.Set(place[held[k]]++, rows[k]);
    }
  });
}

}  // namespace

// Rows are ordered by DealAndSettle: names keyed by rank, in groups of
// neighbouring ranks; numbers keyed by value, in groups of 2^14 values.
// Many rows by number are first walked from the number index, where it is
// built and can serve: that reads no record at random.
template <typename Source, typename Out>
bool RowSorter::WalkNumbers(bool reverse_order, Source source, size_t n, Out out) {
  if (n * 8 < size_t(base_.RecordCount())) return false;
  const CPhoneBase::NumberOrderView index = base_.NumberOrderIfBuilt();
  const bool descending = kColumns[0].first_sort_descending != reverse_order;
  return index.order && SortByNumberFromIndex(base_, index, descending, source, n, out);
}

template <typename Source, typename Out>
void RowSorter::SortFrom(Column column, bool reverse_order, Source source, size_t n, Out out,
                         RecordIndexArray* spent) {
  const int count = base_.RecordCount();
  const unsigned char* records = base_.RecordBytes();
  const int parts = n >= (size_t(1) << 20) && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  // The first sort of a column runs its own way (numbers descending, names
  // ascending); reverse_order turns it round.
  const bool descending = kColumns[static_cast<int>(column)].first_sort_descending != reverse_order;
  if (column == Column::kNumber) {
    constexpr int kShift = 14;
    const NumberKey key{records, count, descending};
    const std::vector<uint32_t> per_group =
        KeyCounts(n, count, size_t(1) << (24 - kShift), parts, source,
                  [&](int32_t r) { return key(r) >> kShift; });
    DealAndSettle(
        n, parts, source, key, [&](uint32_t slot) { return key.OfSlot(slot) >> kShift; },
        GroupsOfBits(per_group, kShift), out, spent, records);
    return;
  }
  const NameOrder& names = Order(column);
  const uint32_t max_key = uint32_t(names.records.size() - 1);
  auto sort = [&](auto key) {
    key.records = records;
    key.record_count = count;
    key.sentinel = column == Column::kSurname ? kNoSurname : kNoName;
    key.none = uint32_t(names.ranks.size() - 1);
    key.ranks = names.ranks.data();
    key.max_key = max_key;
    key.descending = descending;
    const std::vector<uint32_t> per_key =
        KeyCounts(n, count, size_t(max_key) + 1, parts, source, key, &names.records, descending);
    std::vector<uint32_t> group_of;
    const DealGroups groups = GroupsOfKeys(per_key, n, &group_of);
    if (n < key.slots()) {
      DealAndSettle(
          n, parts, source, key, [&](uint32_t slot) { return group_of[key.OfSlot(slot)]; }, groups,
          out, spent, records);
      return;
    }
    // What reading a record gives is a slot; the group of every slot, at
    // once, for the many rows to come.
    std::vector<uint32_t> slot_group(key.slots());
    for (size_t slot = 0; slot < slot_group.size(); ++slot)
      slot_group[slot] = group_of[key.OfSlot(uint32_t(slot))];
    DealAndSettle(
        n, parts, source, key, [&](uint32_t slot) { return slot_group[slot]; }, groups, out, spent,
        records);
  };
  if (column == Column::kSurname) {
    sort(NameKey<kSurnameField.offset, kSurnameField.width>{});
  } else if (column == Column::kFirstName) {
    sort(NameKey<kFirstNameField.offset, kFirstNameField.width>{});
  } else {
    sort(NameKey<kPatronymicField.offset, kPatronymicField.width>{});
  }
}

template <typename List, typename Out>
void RowSorter::SortList(Column column, bool reverse_order, const List& source, bool backwards,
                         Out out) {
  const size_t n = source.size();
  auto forward = [&](size_t k) { return int32_t(source[k]); };
  auto back = [&](size_t k) { return int32_t(source[n - 1 - k]); };
  if (column == Column::kNumber && (backwards ? WalkNumbers(reverse_order, back, n, out)
                                              : WalkNumbers(reverse_order, forward, n, out)))
    return;
  if (backwards) {
    SortFrom(column, reverse_order, back, n, out);
  } else {
    SortFrom(column, reverse_order, forward, n, out);
  }
}

void RowSorter::Sort(Column column, bool reverse_order, const std::vector<int32_t>& source,
                     bool backwards, std::vector<int32_t>* out) {
  SortList(column, reverse_order, source, backwards, VectorOut{out});
}

void RowSorter::Sort(Column column, bool reverse_order, std::vector<int32_t>* rows) {
  if (rows->size() < 2) return;
  auto at = [rows](size_t k) { return (*rows)[k]; };
  // The walk reads all the rows before it writes: it may write over them.
  if (column == Column::kNumber && WalkNumbers(reverse_order, at, rows->size(), VectorOut{rows}))
    return;
  std::vector<int32_t> out;
  SortFrom(column, reverse_order, at, rows->size(), VectorOut{&out});
  rows->swap(out);
}

void RowSorter::Sort(Column column, bool reverse_order, const std::vector<int32_t>& source,
                     bool backwards, RecordIndexArray* out) {
  SortList(column, reverse_order, source, backwards, PackedOut{out, base_.RecordCount()});
}

void RowSorter::Sort(Column column, bool reverse_order, const RecordIndexArray& source,
                     bool backwards, RecordIndexArray* out) {
  SortList(column, reverse_order, source, backwards, PackedOut{out, base_.RecordCount()});
}

void RowSorter::Sort(Column column, bool reverse_order, RecordIndexArray* rows) {
  if (rows->size() < 2) return;
  const size_t n = rows->size();
  auto at = [rows](size_t k) { return (*rows)[k]; };
  if (column == Column::kNumber &&
      WalkNumbers(reverse_order, at, n, PackedOut{rows, base_.RecordCount()}))
    return;
  RecordIndexArray out;
  SortFrom(column, reverse_order, at, n, PackedOut{&out, base_.RecordCount()}, rows);
  rows->swap(out);
}

}  // namespace abonix
