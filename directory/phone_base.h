// CPhoneBase: the loaded directory and the only place that understands a
// phone record. It is loaded once and never changed afterwards.
#ifndef ABONIX_DIRECTORY_PHONE_BASE_H_
#define ABONIX_DIRECTORY_PHONE_BASE_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "directory/big_buffer.h"
#include "directory/status.h"
#include "directory/zvon_format.h"

namespace abonix {

class MappedFile;
class RecordIndexArray;

// A record's name index above these means "no name".
inline constexpr uint32_t kNoSurname = 999999;
inline constexpr uint32_t kNoName = 63999;  // first names and patronymics

// The 64-bit hash by which typed names are turned into name indices. Bytes
// are taken as signed and shifted by 5k for position k < 12, by (5k - 60)
// mod 256 from k = 12 on; shifts of 64 or more add nothing. It stops at a
// zero byte. "abc" hashes to 104609; the empty text to 0.
uint64_t NameHash(std::string_view text);

// How a directory is loaded. The defaults are the viewer's.
struct LoadOptions {
  // Map the file instead of reading it: the records (and, without the name
  // lists, the names) are used where they lie in the mapping, which the store
  // keeps until it is cleared. It spares a process that looks at a few
  // records the copy of the whole file, but the file must not shrink while
  // it is loaded: touching a page past its new end raises SIGBUS, which the
  // process has to be ready for. Ignored by LoadFromMemory.
  bool map = false;
  // Make Surnames(), FirstNames(), Patronymics() and their hash lists.
  // Without them those lists stay empty, and the names are reached through
  // the *Count and *Entry accessors below (which every search and every
  // *Text accessor uses either way); what they give is the same.
  bool name_lists = true;
};

class CPhoneBase {
 public:
  CPhoneBase();
  ~CPhoneBase();
  CPhoneBase(const CPhoneBase&) = delete;
  CPhoneBase& operator=(const CPhoneBase&) = delete;

  // Reads the directory file at path (or maps it: see LoadOptions). On
  // failure the status carries one of the messages above and its icon, and
  // the store is left empty. Only a regular file is read (a FIFO, socket,
  // device or folder is refused at once, without waiting); "Can't load
  // database file" comes with the system's reason. Running out of memory is
  // that failure too, never an exception. Read or mapped, with the name
  // lists or without, a file gives the same answers.
  Status Load(const std::string& path, const LoadOptions& options = {});
  // The same over bytes already in memory (tests, the fuzzer).
  Status LoadFromMemory(const void* data, size_t size, const LoadOptions& options = {});

  int RecordCount() const { return record_count_; }

  const std::vector<std::string>& Surnames() const { return surnames_; }
  const std::vector<std::string>& FirstNames() const { return first_names_; }
  const std::vector<std::string>& Patronymics() const { return patronymics_; }
  const std::vector<uint64_t>& SurnameHashes() const { return surname_hashes_; }
  const std::vector<uint64_t>& FirstNameHashes() const { return first_name_hashes_; }
  const std::vector<uint64_t>& PatronymicHashes() const { return patronymic_hashes_; }

  // The name arrays, with or without the lists above: how many names each
  // holds, and name j (j below that count, sentinels included) up to its
  // first zero byte, valid while the store holds this load.
  size_t SurnameCount() const { return surname_entries_.size(); }
  size_t FirstNameCount() const { return first_name_entries_.size(); }
  size_t PatronymicCount() const { return patronymic_entries_.size(); }
  std::string_view SurnameEntry(size_t j) const { return surname_entries_[j]; }
  std::string_view FirstNameEntry(size_t j) const { return first_name_entries_[j]; }
  std::string_view PatronymicEntry(size_t j) const { return patronymic_entries_[j]; }

  // The lowest index whose name hashes like text, or -1 (always -1 for a text
  // hashing to 0, the empty text among them). Different names with equal
  // hashes are not told apart.
  int SurnameIndexOf(std::string_view text) const;
  // SurnameIndexOf(Surnames()[j]), from a table.
  int SurnameIndexAt(int j) const;
  int FirstNameIndexOf(std::string_view text) const;
  int PatronymicIndexOf(std::string_view text) const;

  // Scans. before = -1 starts at the last record, any other value just below
  // before; records are visited from high indices to low, so passing each
  // result back in walks all matches in descending order until -1 comes.
  // A key of -1 matches any value; any other negative key matches nothing.
  int FindByOwner(int surname, int first_name, int patronymic, int before) const;
  int FindByNumber(int number, int before) const;
  // pattern[0] is the most significant of seven decimal digits; each byte is
  // 0-9 or 255 for any digit. Only a number's lowest seven digits take part.
  int FindByPattern(const uint8_t pattern[7], int before) const;

  // The record's names as stored (lower case) and its number. False, with the
  // outputs untouched, for an index outside the records. A name index above
  // its sentinel, or beyond its array, gives the empty name. Any output may
  // be null.
  bool GetRecord(int index, std::string* surname, std::string* first_name, std::string* patronymic,
                 int* number = nullptr) const;

  // Raw fields of record i (0 <= i < RecordCount()).
  uint32_t NumberAt(int i) const { return Field24(i, kNumberField.offset); }
  uint32_t SurnameAt(int i) const { return Field24(i, kSurnameField.offset); }
  uint32_t PatronymicAt(int i) const { return Field16(i, kPatronymicField.offset); }
  uint32_t FirstNameAt(int i) const { return Field16(i, kFirstNameField.offset); }
  // The records block: record i is the kRecordSize bytes at i * kRecordSize.
  const unsigned char* RecordBytes() const { return records_; }

  // Asks for where record i's names are kept to be brought into the cache,
  // ahead of their *Text: a hint, with no effect on any result.
  void PrefetchNames(int i) const {
    surname_entries_.Prefetch(SurnameAt(i));
    first_name_entries_.Prefetch(FirstNameAt(i));
    patronymic_entries_.Prefetch(PatronymicAt(i));
  }

  // The name a raw field stands for: empty above the sentinel or beyond the array.
  std::string_view SurnameText(uint32_t index) const;
  std::string_view FirstNameText(uint32_t index) const;
  std::string_view PatronymicText(uint32_t index) const;

  // Whole walks, with the same results in the same (descending) order as
  // calling the matching Find* from -1 until -1: answered from the indexes
  // when they are built, by one scan until then.
  void FindAllByOwner(int surname, int first_name, int patronymic, std::vector<int32_t>* out) const;
  void FindAllByPattern(const uint8_t pattern[7], std::vector<int32_t>* out) const;
  // For each surname key in turn, what FindAllByOwner(key, first_name,
  // patronymic) appends; many keys are answered in one pass over the records.
  // counts, when given, receives how many records each key brought.
  void FindAllByOwnerGroups(const std::vector<int32_t>& surname_keys, int first_name,
                            int patronymic, std::vector<int32_t>* out,
                            std::vector<size_t>* counts = nullptr) const;
  // FindByNumber(number, -1), answered from the number index once built.
  int LastByNumber(int number) const;
  // LastByNumber of each number, into out (same length): from the number
  // index once built, until then by one pass over the records for them all.
  void LastByNumbers(const std::vector<int>& numbers, std::vector<int32_t>* out) const;

  // Once the number index is built: every record ordered by number
  // (ascending indices within one number); one bit per record (bit r % 64 of
  // word r / 64) set where another record has the same number; one bit per
  // place in that order set where a number's records begin. All null before.
  struct NumberOrderView {
    const RecordIndexArray* order = nullptr;
    const uint64_t* shares_number = nullptr;
    const uint64_t* group_starts = nullptr;
  };
  NumberOrderView NumberOrderIfBuilt() const;

  // Builds the lookup indexes now, on the calling thread. Both ways, a read
  // file's pages are first asked to become huge pages (see BigBuffer).
  void BuildIndexes() const;
  // Starts building them on a thread of its own and returns at once; the
  // searches use each index from the moment it is complete, with the same
  // results. Calling it again, or BuildIndexes meanwhile, builds nothing twice.
  // A new load, or the store's end, waits for the thread.
  void StartIndexBuild() const;
  // Whether every index is built.
  bool IndexesReady() const;

 private:
  struct Indexes;
  struct NameTables;
  struct NumberOrder;
  struct SurnameGroups;

  uint32_t Field24(int i, int offset) const { return DecodeAt(i, offset, 3); }
  uint32_t Field16(int i, int offset) const { return DecodeAt(i, offset, 2); }
  uint32_t DecodeAt(int i, int offset, int width) const {
    return DecodeField(records_ + size_t(i) * kRecordSize, RecordField{offset, width});
  }
  // One name array's texts: its name list when that is made, else views of
  // the file's bytes (of wide_names for wide names, converted).
  struct NameEntries {
    const std::vector<std::string>* list = nullptr;
    std::vector<std::string_view> views;
    std::list<std::string> wide_names;

    size_t size() const { return list ? list->size() : views.size(); }
    std::string_view operator[](size_t j) const {
      return list ? std::string_view((*list)[j]) : views[j];
    }
    void Prefetch(size_t j) const {
      if (j >= size()) return;
      if (list) {
        __builtin_prefetch(list->data() + j);
      } else {
        __builtin_prefetch(views.data() + j);
      }
    }
  };

  void Clear();
  Status Parse(const unsigned char* data, size_t size, bool name_lists);
  static bool ReadEntries(ZvonReader* reader, NameEntries* entries);
  const NameTables& NameLookups() const;  // built now if not yet
  // Each builds its index into ix and publishes it, unless it is there.
  const NameTables& BuildNameTables(Indexes& ix) const;
  void BuildNumberIndex(Indexes& ix) const;
  void BuildSurnameIndex(Indexes& ix) const;
  void ScanByOwner(int s, int f, int p, std::vector<int32_t>* out) const;
  int LastWithNumber(int number) const;  // FindByNumber(number, -1), by a faster scan
  bool PatternFromIndex(const RecordIndexArray& order, const uint8_t pattern[7],
                        std::vector<int32_t>* out) const;
  const std::vector<int32_t>& PersonOrder(const SurnameGroups& index, int surname) const;
  static int LookUp(const std::vector<std::pair<uint64_t, int32_t>>* table,
                    const NameEntries& entries, const std::vector<uint64_t>& hashes,
                    std::string_view text);

  std::vector<std::string> surnames_, first_names_, patronymics_;
  std::vector<uint64_t> surname_hashes_, first_name_hashes_, patronymic_hashes_;
  NameEntries surname_entries_, first_name_entries_, patronymic_entries_;
  // The whole file, read or mapped; records_ points into it.
  BigBuffer buffer_;
  std::unique_ptr<MappedFile> mapping_;
  const unsigned char* records_ = nullptr;
  int record_count_ = 0;

  // Empty after a load; see StartIndexBuild. Replaced whole by each load.
  std::unique_ptr<Indexes> indexes_;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_PHONE_BASE_H_
