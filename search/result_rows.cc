#include "search/result_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <system_error>
#include <thread>

#include "directory/cp1251.h"

namespace abonix {

std::string CellText(const CPhoneBase& base, int record, int column) {
  if (record < 0 || record >= base.RecordCount()) return std::string();
  switch (column) {
    case 0: return std::to_string(base.NumberAt(record));
    case 1: return CapitalizeFirst(base.SurnameText(base.SurnameAt(record)));
    case 2: return CapitalizeFirst(base.FirstNameText(base.FirstNameAt(record)));
    case 3: return CapitalizeFirst(base.PatronymicText(base.PatronymicAt(record)));
    default: return std::string();
  }
}

std::string RowText(const CPhoneBase& base, int record, int column_count) {
  std::string text;
  for (int i = 0; i < column_count; ++i) {
    if (i != 0) text += ' ';
    text += CellText(base, record, i);
  }
  return text;
}

namespace {

// Writes the decimal digits of v at p; returns the end.
char* AppendDecimal(char* p, uint32_t v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

}  // namespace

std::string ResultsText(const CPhoneBase& base, const std::vector<int32_t>& results) {
  // Room for a typical line per result up front; longer lines grow it.
  std::string text;
  text.reserve(results.size() * 40);
  const int count = base.RecordCount();
  // Results are taken in blocks: the names of a whole block are requested
  // from memory before the first line is written, so that their fetches overlap.
  constexpr size_t kBlock = 32;
  struct Fields {
    uint32_t number, surname, first_name, patronymic;
  } block[kBlock];
  char line[16];
  for (size_t start = 0; start < results.size(); start += kBlock) {
    size_t n = 0;
    for (size_t k = start; k < results.size() && k < start + kBlock; ++k) {
      int32_t r = results[k];
      if (r < 0 || r >= count) continue;
      Fields& f = block[n++];
      f = {base.NumberAt(r), base.SurnameAt(r), base.FirstNameAt(r), base.PatronymicAt(r)};
      if (f.surname < base.Surnames().size()) __builtin_prefetch(&base.Surnames()[f.surname]);
      if (f.first_name < base.FirstNames().size()) __builtin_prefetch(&base.FirstNames()[f.first_name]);
      if (f.patronymic < base.Patronymics().size()) __builtin_prefetch(&base.Patronymics()[f.patronymic]);
    }
    for (size_t k = 0; k < n; ++k) {
      const Fields& f = block[k];
      char* end = AppendDecimal(line, f.number);
      *end++ = ',';
      *end++ = ' ';
      text.append(line, end);
      text.append(base.SurnameText(f.surname));
      text.push_back(' ');
      text.append(base.FirstNameText(f.first_name));
      text.push_back(' ');
      text.append(base.PatronymicText(f.patronymic));
      text.append("\r\n", 2);
    }
  }
  return text;
}

RowSorter::RowSorter(const CPhoneBase& base) : base_(base) {}
RowSorter::~RowSorter() = default;

const std::vector<uint32_t>& RowSorter::Ranks(int column) {
  std::vector<uint32_t>& ranks = ranks_[column];
  const std::vector<std::string>& names = column == 1   ? base_.Surnames()
                                          : column == 2 ? base_.FirstNames()
                                                        : base_.Patronymics();
  if (ranks.size() == names.size() + 1) return ranks;
  // Names in their displayed form, ordered once; names that compare equal
  // share a rank. The last slot stands for "no name" and ranks with the empty text.
  std::vector<std::string> shown(names.size());
  for (size_t i = 0; i < names.size(); ++i) shown[i] = CapitalizeFirst(names[i]);
  std::vector<uint32_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return MbsICmp(shown[a], shown[b]) < 0; });
  ranks.assign(names.size() + 1, 0);
  uint32_t rank = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && MbsICmp(shown[order[k - 1]], shown[order[k]]) != 0) ++rank;
    if (k == 0 && !shown[order[0]].empty()) ++rank;  // rank 0 belongs to the empty text
    ranks[order[k]] = rank;
  }
  return ranks;
}

namespace {

// Where a sort writes its rows: Prepare(n) makes room for n rows (the source
// has been read in full by then when sorting in place), Set(k, r) puts row k.
struct VectorOut {
  std::vector<int32_t>* rows;
  void Prepare(size_t n) { rows->resize(n); }
  void Set(size_t k, int32_t r) { (*rows)[k] = r; }
};

struct PackedOut {
  RecordIndexArray* rows;
  int record_count;
  void Prepare(size_t n) { rows->Resize(n, record_count); }
  void Set(size_t k, int32_t r) { rows->Set(k, r); }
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

// A stable counting pass: emit(position, k) for every k in [0, n), where the
// positions order the k by bucket(k) and keep their order within a bucket.
template <typename Bucket, typename Emit>
void CountingPass(size_t n, size_t buckets, int parts, Bucket bucket, Emit emit) {
  std::vector<uint32_t> counts(size_t(parts) * buckets, 0);
  InParts(n, parts, [&](int part, size_t begin, size_t end) {
    uint32_t* count = counts.data() + size_t(part) * buckets;
    for (size_t k = begin; k < end; ++k) ++count[bucket(k)];
  });
  // Each part's share of a bucket follows the earlier parts' share.
  uint32_t next = 0;
  for (size_t b = 0; b < buckets; ++b) {
    for (int part = 0; part < parts; ++part) {
      uint32_t& slot = counts[size_t(part) * buckets + b];
      const uint32_t count = slot;
      slot = next;
      next += count;
    }
  }
  InParts(n, parts, [&](int part, size_t begin, size_t end) {
    uint32_t* at = counts.data() + size_t(part) * buckets;
    for (size_t k = begin; k < end; ++k) emit(at[bucket(k)]++, k);
  });
}

}  // namespace

// The rows are ordered by a stable counting sort. Each row's key is read
// from its record once, in row order, with the records of rows further on
// requested early: rows in any order (sorted by another column, say) cost
// one record fetch each, overlapped, rather than one per counting pass.
// Names are keyed by rank and placed in one pass; numbers by value in two
// passes of 12 bits, the high half travelling with the row through the
// first. Large sorts share each pass between two threads.
template <typename Source, typename Out>
void RowSorter::SortFrom(int column, bool reverse_order, Source source, size_t n, Out out) {
  const int count = base_.RecordCount();
  // Column 0 sorts numbers descending and the name columns ascending;
  // reverse_order turns both round.
  const bool descending = (column == 0) != reverse_order;
  const std::vector<uint32_t>* ranks = column == 0 ? nullptr : &Ranks(column);
  const uint32_t none = ranks ? static_cast<uint32_t>(ranks->size() - 1) : 0;
  const uint32_t sentinel = column == 1 ? kNoSurname : kNoName;
  const uint32_t max_key = ranks ? *std::max_element(ranks->begin(), ranks->end()) : 0xFFFFFF;
  auto key_of = [&](int32_t r) -> uint32_t {
    if (column == 0) {
      uint32_t number = r >= 0 && r < count ? base_.NumberAt(r) : 0;
      return descending ? 0xFFFFFF - number : number;
    }
    uint32_t field = none;
    if (r >= 0 && r < count) {
      field = column == 1 ? base_.SurnameAt(r) : column == 2 ? base_.FirstNameAt(r) : base_.PatronymicAt(r);
      if (field > sentinel || field >= none) field = none;
    }
    const uint32_t rank = (*ranks)[field];
    return descending ? max_key - rank : rank;
  };
  const int parts = n >= (size_t(1) << 20) && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  const unsigned char* records = base_.RecordBytes();
  constexpr size_t kAhead = 64;  // rows whose records are requested ahead of use
  std::unique_ptr<uint32_t[]> keys(new uint32_t[n]);
  InParts(n, parts, [&](int, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      if (k + kAhead < end) {
        const int32_t ahead = source(k + kAhead);
        if (ahead >= 0 && ahead < count) __builtin_prefetch(records + size_t(ahead) * kRecordSize);
      }
      keys[k] = key_of(source(k));
    }
  });

  if (column != 0) {
    // Reads the source while writing the output: out is never the source here.
    out.Prepare(n);
    CountingPass(
        n, size_t(max_key) + 1, parts, [&](size_t k) { return keys[k]; },
        [&](size_t at, size_t k) { out.Set(at, source(k)); });
    return;
  }
  std::unique_ptr<int32_t[]> by_low(new int32_t[n]);
  std::unique_ptr<uint16_t[]> high(new uint16_t[n]);
  CountingPass(
      n, 4096, parts, [&](size_t k) { return keys[k] & 0xFFF; },
      [&](size_t at, size_t k) {
        by_low[at] = source(k);
        high[at] = static_cast<uint16_t>(keys[k] >> 12);
      });
  keys.reset();
  // The source has been read in full: the output may be the source itself.
  out.Prepare(n);
  CountingPass(
      n, 4096, parts, [&](size_t k) { return high[k]; },
      [&](size_t at, size_t k) { out.Set(at, by_low[k]); });
}

void RowSorter::Sort(int column, bool reverse_order, const std::vector<int32_t>& source,
                     bool backwards, std::vector<int32_t>* out) {
  const size_t n = source.size();
  if (column < 0 || column >= kColumnCount) {
    out->assign(source.begin(), source.end());
    if (backwards) std::reverse(out->begin(), out->end());
    return;
  }
  if (backwards) {
    SortFrom(column, reverse_order, [&](size_t k) { return source[n - 1 - k]; }, n, VectorOut{out});
  } else {
    SortFrom(column, reverse_order, [&](size_t k) { return source[k]; }, n, VectorOut{out});
  }
}

void RowSorter::Sort(int column, bool reverse_order, std::vector<int32_t>* rows) {
  if (column < 0 || column >= kColumnCount || rows->size() < 2) return;
  if (column == 0) {
    SortFrom(column, reverse_order, [rows](size_t k) { return (*rows)[k]; }, rows->size(), VectorOut{rows});
    return;
  }
  std::vector<int32_t> out;
  Sort(column, reverse_order, *rows, false, &out);
  rows->swap(out);
}

void RowSorter::Sort(int column, bool reverse_order, const std::vector<int32_t>& source,
                     bool backwards, RecordIndexArray* out) {
  const size_t n = source.size();
  const PackedOut packed{out, base_.RecordCount()};
  if (column < 0 || column >= kColumnCount) {
    out->Resize(n, base_.RecordCount());
    for (size_t k = 0; k < n; ++k) out->Set(k, backwards ? source[n - 1 - k] : source[k]);
  } else if (backwards) {
    SortFrom(column, reverse_order, [&](size_t k) { return source[n - 1 - k]; }, n, packed);
  } else {
    SortFrom(column, reverse_order, [&](size_t k) { return source[k]; }, n, packed);
  }
}

void RowSorter::Sort(int column, bool reverse_order, RecordIndexArray* rows) {
  if (column < 0 || column >= kColumnCount || rows->size() < 2) return;
  const size_t n = rows->size();
  if (column == 0) {
    SortFrom(column, reverse_order, [rows](size_t k) { return (*rows)[k]; }, n,
             PackedOut{rows, base_.RecordCount()});
    return;
  }
  RecordIndexArray out;
  SortFrom(column, reverse_order, [rows](size_t k) { return (*rows)[k]; }, n,
           PackedOut{&out, base_.RecordCount()});
  rows->swap(out);
}

}  // namespace abonix
