#include "search/result_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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

}  // namespace

// The rows are ordered by a stable counting sort on a key computed from the
// row's record: names by their rank, numbers by value in two passes of 12
// bits. Keys are computed again in each pass rather than stored, so a sort
// needs no memory beyond its output (and one more array for numbers).
template <typename Source, typename Out>
void RowSorter::SortFrom(int column, bool reverse_order, Source source, size_t n, Out out) {
  const int count = base_.RecordCount();
  // Column 0 sorts numbers descending and the name columns ascending;
  // reverse_order turns both round.
  const bool descending = (column == 0) != reverse_order;
  if (column == 0) {
    auto key = [&](int32_t r) {
      uint32_t number = r >= 0 && r < count ? base_.NumberAt(r) : 0;
      return descending ? 0xFFFFFF - number : number;
    };
    // The first pass reads every source row before the output is prepared,
    // so a sort in place can take its second pass's rows in the source.
    std::vector<int32_t> low(n);
    std::vector<uint32_t> start(4097);
    for (size_t k = 0; k < n; ++k) ++start[(key(source(k)) & 0xFFF) + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (size_t k = 0; k < n; ++k) {
      int32_t r = source(k);
      low[start[key(r) & 0xFFF]++] = r;
    }
    std::fill(start.begin(), start.end(), 0);
    out.Prepare(n);
    for (int32_t r : low) ++start[(key(r) >> 12) + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (int32_t r : low) out.Set(start[key(r) >> 12]++, r);
    return;
  }
  const std::vector<uint32_t>& ranks = Ranks(column);
  const uint32_t none = static_cast<uint32_t>(ranks.size() - 1);
  const uint32_t sentinel = column == 1 ? kNoSurname : kNoName;
  const uint32_t max_rank = *std::max_element(ranks.begin(), ranks.end());
  auto key = [&](int32_t r) {
    uint32_t field = none;
    if (r >= 0 && r < count) {
      field = column == 1 ? base_.SurnameAt(r) : column == 2 ? base_.FirstNameAt(r) : base_.PatronymicAt(r);
      if (field > sentinel || field >= none) field = none;
    }
    return descending ? max_rank - ranks[field] : ranks[field];
  };
  std::vector<uint32_t> start(size_t(max_rank) + 2, 0);
  out.Prepare(n);
  for (size_t k = 0; k < n; ++k) ++start[key(source(k)) + 1];
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  for (size_t k = 0; k < n; ++k) {
    int32_t r = source(k);
    out.Set(start[key(r)]++, r);
  }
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
