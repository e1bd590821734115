/*
 * Checks a loaded CPhoneBase for internal consistency and reports the first problem as a sentence,
 * or an empty string when there is none. ExerciseDirectory checks the three name arrays and the
 * edge cases of the lookups. It then checks a sample of records, comparing GetRecord with the raw
 * fields and each Find* walk with its FindAll* counterpart. SameDirectory compares two stores'
 * records byte for byte and their name entries one by one, so that loads made in different ways
 * can be checked to agree.
 */
#include "fuzz/exercise.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace abonix {
namespace {

constexpr int kSample = 8;  // records and names looked at per input

// Every Find* walked from -1 until -1, as the search command does.
template <typename Find>
std::vector<int32_t> Walk(Find find) {
  std::vector<int32_t> found;
  // Each found index is passed back as the next start, and the walk ends at the first negative
  // result.
  for (int i = find(-1); i >= 0; i = find(i)) found.push_back(i);
  return found;
}

// Indices 0..count-1, at most kSample of them, spread over the range and
// always including both ends.
std::vector<int> Sample(int count) {
  std::vector<int> indices;
  if (count <= 0) return indices;
  // With 16 names the step is 2, which gives 0, 2, …, 14; 15 is then appended as the last index.
  int step = count > kSample ? count / kSample : 1;
  for (int i = 0; i < count; i += step) indices.push_back(i);
  if (indices.back() != count - 1) indices.push_back(count - 1);
  return indices;
}

// One name array: its entries, the name list and hashes when the store made
// them (the same names, and their NameHash), and the lookup of a text.
struct NameArray {
  const char* what;
  size_t count;
  std::string_view (CPhoneBase::*entry)(size_t) const;
  const std::vector<std::string>& list;
  const std::vector<uint64_t>& hashes;
  int (CPhoneBase::*index_of)(std::string_view) const;
};

std::string CheckNames(const CPhoneBase& base, const NameArray& a) {
  const std::string what = a.what;
  auto name = [&](size_t j) { return (base.*a.entry)(j); };
  // The lists count as made when either vector is non-empty, and then both must have one entry per
  // name.
  const bool lists = !a.list.empty() || !a.hashes.empty();
  if (lists && (a.list.size() != a.count || a.hashes.size() != a.count))
    return what + ": the name list or its hashes differ in size from the names";
  for (int j : Sample(int(a.count))) {
    const uint64_t hash = NameHash(name(j));
    if (name(j).find('\0') != std::string_view::npos)
      return what + " " + std::to_string(j) + ": holds a zero byte";
    if (lists && (a.list[j] != name(j) || a.hashes[j] != hash))
      return what + " " + std::to_string(j) + ": the name list or its hash differs";
    int found = (base.*a.index_of)(name(j));
    if (hash == 0) {
      if (found != -1) return what + ": a name hashing to 0 was found";
      continue;
    }
    // IndexOf must give the lowest index whose name has the same hash, so it may be below j when
    // an earlier name shares the hash, but never above j.
    if (found < 0 || found > j || NameHash(name(size_t(found))) != hash)
      return what + " " + std::to_string(j) + ": IndexOf gave " + std::to_string(found);
    for (int k = 0; k < found; ++k) {
      if (NameHash(name(size_t(k))) == hash) return what + ": IndexOf is not the lowest index";
    }
  }
  return {};
}

std::string CheckOwner(const CPhoneBase& base, int s, int f, int p) {
  // An argument of -1 leaves that field unconstrained, so only fields other than -1 are compared
  // below.
  std::vector<int32_t> walked = Walk([&](int before) { return base.FindByOwner(s, f, p, before); });
  std::vector<int32_t> all;
  base.FindAllByOwner(s, f, p, &all);
  if (all != walked) {
    return "FindAllByOwner(" + std::to_string(s) + ", " + std::to_string(f) + ", " +
           std::to_string(p) + ") differs from walking FindByOwner";
  }
  for (int32_t i : walked) {
    if ((s != -1 && uint32_t(s) != base.SurnameAt(i)) ||
        (f != -1 && uint32_t(f) != base.FirstNameAt(i)) ||
        (p != -1 && uint32_t(p) != base.PatronymicAt(i))) {
      return "FindByOwner returned a record that does not match";
    }
  }
  return {};
}

std::string CheckPattern(const CPhoneBase& base, const uint8_t pattern[7]) {
  std::vector<int32_t> walked =
      Walk([&](int before) { return base.FindByPattern(pattern, before); });
  std::vector<int32_t> all;
  base.FindAllByPattern(pattern, &all);
  // Both ways must give the same indices in the same order.
  if (all != walked) return "FindAllByPattern differs from walking FindByPattern";
  return {};
}

}  // namespace

std::string SameDirectory(const CPhoneBase& a, const CPhoneBase& b) {
  if (a.RecordCount() != b.RecordCount()) return "the record counts differ";
  const size_t record_bytes = size_t(a.RecordCount()) * kRecordSize;
  // memcmp is skipped for an empty store, so it never receives the record pointers of zero
  // records.
  if (record_bytes != 0 && std::memcmp(a.RecordBytes(), b.RecordBytes(), record_bytes) != 0)
    return "the records differ";
  for (auto [what, count, entry] :
       {std::tuple{"surname", &CPhoneBase::SurnameCount, &CPhoneBase::SurnameEntry},
        {"first name", &CPhoneBase::FirstNameCount, &CPhoneBase::FirstNameEntry},
        {"patronymic", &CPhoneBase::PatronymicCount, &CPhoneBase::PatronymicEntry}}) {
    // Entries are compared as text, through each array's Count and Entry member pointers.
    if ((a.*count)() != (b.*count)()) return std::string(what) + " counts differ";
    for (size_t j = 0; j < (a.*count)(); ++j) {
      if ((a.*entry)(j) != (b.*entry)(j))
        return std::string(what) + " " + std::to_string(j) + " differs";
    }
  }
  return {};
}

std::string ExerciseDirectory(const CPhoneBase& base) {
  const int count = base.RecordCount();
  std::string problem;
  const NameArray arrays[] = {
      {"surname", base.SurnameCount(), &CPhoneBase::SurnameEntry, base.Surnames(),
       base.SurnameHashes(), &CPhoneBase::SurnameIndexOf},
      {"first name", base.FirstNameCount(), &CPhoneBase::FirstNameEntry, base.FirstNames(),
       base.FirstNameHashes(), &CPhoneBase::FirstNameIndexOf},
      {"patronymic", base.PatronymicCount(), &CPhoneBase::PatronymicEntry, base.Patronymics(),
       base.PatronymicHashes(), &CPhoneBase::PatronymicIndexOf},
  };
  for (const NameArray& array : arrays) {
    if (!(problem = CheckNames(base, array)).empty()) return problem;
  }

  std::string untouched = "untouched";
  // An out-of-range index must return false and leave the output string unwritten.
  if (base.GetRecord(-1, &untouched, nullptr, nullptr) ||
      base.GetRecord(count, &untouched, nullptr, nullptr) || untouched != "untouched") {
    return "GetRecord accepted an index outside the records";
  }
  // With every field -1 each record matches, so a scan from count must give count - 1, while
  // starts of 0 and count + 1 give -1, as does a surname of -2; FindByNumber from 0 must also give
  // -1.
  if (base.FindByNumber(int(count > 0 ? base.NumberAt(0) : 0), 0) != -1 ||
      base.FindByOwner(-1, -1, -1, count + 1) != -1 || base.FindByOwner(-1, -1, -1, 0) != -1 ||
      base.FindByOwner(-1, -1, -1, count) != count - 1 || base.FindByOwner(-2, -1, -1, -1) != -1) {
    return "a scan's bounds are wrong";
  }

  for (int i : Sample(count)) {
    std::string surname, first_name, patronymic;
    int number = -1;
    if (!base.GetRecord(i, &surname, &first_name, &patronymic, &number)) {
      return "GetRecord(" + std::to_string(i) + ") failed";
    }
    if (uint32_t(number) != base.NumberAt(i) || surname != base.SurnameText(base.SurnameAt(i)) ||
        first_name != base.FirstNameText(base.FirstNameAt(i)) ||
        patronymic != base.PatronymicText(base.PatronymicAt(i))) {
      return "GetRecord(" + std::to_string(i) + ") disagrees with the raw fields";
    }
    // Indices above kNoSurname or kNoName must read as empty text.
    if (base.SurnameAt(i) > kNoSurname && !surname.empty())
      return "a surname above 999999 is not empty";
    if ((base.FirstNameAt(i) > kNoName && !first_name.empty()) ||
        (base.PatronymicAt(i) > kNoName && !patronymic.empty())) {
      return "a name above 63999 is not empty";
    }

    // A search from -1 gives the last record with this number, so its index can be no lower than
    // i.
    int last = base.FindByNumber(number, -1);
    if (last < i || base.NumberAt(last) != uint32_t(number)) {
      return "FindByNumber(" + std::to_string(number) + ") gave " + std::to_string(last);
    }
    if (base.LastByNumber(number) != last) return "LastByNumber differs from FindByNumber";

    uint8_t pattern[7];
    // Takes the number's seven low decimal digits, highest first: 42 gives 0 0 0 0 0 4 2.
    uint32_t v = uint32_t(number);
    for (int j = 6; j >= 0; --j) {
      pattern[j] = uint8_t(v % 10);
      v /= 10;
    }
    if (!(problem = CheckPattern(base, pattern)).empty()) return problem;
    // Putting 255 in positions 2 and 5 checks a second pattern, mixing the record's digits with
    // the value the all-255 pattern below uses.
    pattern[2] = pattern[5] = 255;
    if (!(problem = CheckPattern(base, pattern)).empty()) return problem;

    int s = int(base.SurnameAt(i)), f = int(base.FirstNameAt(i)), p = int(base.PatronymicAt(i));
    // The full owner, each single field, and the surname with the first name each go through
    // CheckOwner.
    for (auto [ks, kf, kp] :
         {std::tuple{s, f, p}, {s, -1, -1}, {-1, f, -1}, {-1, -1, p}, {s, f, -1}}) {
      if (!(problem = CheckOwner(base, ks, kf, kp)).empty()) return problem;
    }
  }
  // These numbers need not be in the store, so misses are checked as well.
  for (int number : {0, 1000000, 9999999, -1}) {
    if (base.LastByNumber(number) != base.FindByNumber(number, -1)) {
      return "LastByNumber(" + std::to_string(number) + ") differs from FindByNumber";
    }
  }
  const uint8_t any[7] = {255, 255, 255, 255, 255, 255, 255};
  if (!(problem = CheckPattern(base, any)).empty()) return problem;
  // With every field -1, the full walk is compared with FindAllByOwner.
  if (!(problem = CheckOwner(base, -1, -1, -1)).empty()) return problem;
  return {};
}

}  // namespace abonix
