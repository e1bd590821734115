// zvon info: counts and a consistency report.
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/zvon_format.h"

namespace abonix::cli {

// No options are declared, so only --help is accepted. StartDirectoryCommand demands exactly one
// positional, the FILE.
const Command kInfoCommand = {
    .name = "info",
    .summary = "show counts and check a directory for inconsistencies",
    .operands = "FILE",
    .about =
        "Loads the directory as the viewer does and prints its size, record and name\n"
        "counts, and a consistency report: name indices beyond their arrays,\n"
        "duplicate names in one array, different names with equal hashes (the\n"
        "viewer cannot tell them apart), empty names, names with capitals, names\n"
        "holding a zero byte, and bytes after the last array. Warnings do not fail;\n"
        "a file that does not load prints its reason and exits 1.\n",
    .run = RunInfo,
};

namespace {

// Names are stored in Windows-1251. They are converted to UTF-8 and quoted only for printing.
std::string Shown(std::string_view cp1251) {
  std::string text = "\"";
  text += Cp1251ToUtf8(cp1251);
  text += '"';
  return text;
}

// Warnings are printed as soon as they are found, under the "consistency" heading. The count lets
// RunInfo finish with either "no problems found" or the total.
class Report {
 public:
  void Warn(const std::string& text) {
    std::printf("  warning: %s\n", text.c_str());
    ++warnings_;
  }
  int warnings() const { return warnings_; }

 private:
  int warnings_ = 0;
};

// Makes one pass over one name array, counting five kinds of problem and keeping only the first
// example of each. Each kind with a non-zero count becomes a single warning line.
void CheckNames(const char* what, const std::vector<std::string>& names,
                const std::vector<uint64_t>& hashes, Report* report) {
  std::unordered_map<std::string_view, uint32_t> first_of_name;
  std::unordered_map<uint64_t, uint32_t> first_of_hash;
  size_t duplicates = 0, collisions = 0, empty = 0, zero_hash = 0, capitals = 0;
  std::string duplicate_example, collision_example, empty_example, zero_example, capital_example;
  for (uint32_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The stored hash is used where one exists; past the end of hashes, the hash is computed from
    // the name.
    uint64_t hash = i < hashes.size() ? hashes[i] : NameHash(name);
    // Empty names skip every other check, so several empty names are never counted as duplicates
    // of each other.
    if (name.empty()) {
      if (empty++ == 0) empty_example = "index " + std::to_string(i);
      continue;
    }
    // The post-increment counts every match but records the example only when the count was 0,
    // that is, for the first match.
    if (hash == 0 && zero_hash++ == 0) zero_example = Shown(name) + " at " + std::to_string(i);
    if (ToLowerCp1251(name) != name && capitals++ == 0) {
      capital_example = Shown(name) + " at " + std::to_string(i);
    }
    // The duplicate check comes before the hash check: equal names always hash equally, and a
    // repeat must not also count as a collision. The map's keys view strings in names, which
    // outlive the map.
    auto [name_it, new_name] = first_of_name.try_emplace(name, i);
    if (!new_name) {
      if (duplicates++ == 0) {
        duplicate_example =
            Shown(name) + " at " + std::to_string(name_it->second) + " and " + std::to_string(i);
      }
      continue;
    }
    // Only names seen for the first time reach this point, so a hash already present belongs to an
    // earlier, different name. For "a", "b", "a", index 2 is a duplicate of index 0; if "b" hashed
    // like "a", indices 0 and 1 would be a collision.
    auto [hash_it, new_hash] = first_of_hash.try_emplace(hash, i);
    if (!new_hash && collisions++ == 0) {
      char hex[32];
      std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
      collision_example = Shown(names[hash_it->second]) + " at " + std::to_string(hash_it->second) +
                          " and " + Shown(name) + " at " + std::to_string(i) + ", hash " + hex;
    }
  }
  auto line = [&](size_t count, const char* text, const std::string& example) {
    if (count == 0) return;
    report->Warn(std::string(what) + ": " + std::to_string(count) + " " + text +
                 " (first: " + example + ")");
  };
  line(duplicates, "duplicate name(s)", duplicate_example);
  line(collisions, "name(s) whose hash equals an earlier different name's", collision_example);
  line(empty, "empty name(s), which no search can find", empty_example);
  line(zero_hash, "name(s) hashing to 0, which no search can find", zero_example);
  line(capitals, "name(s) with capital letters, which typed lower-case names miss",
       capital_example);
}

// What only the file's own bytes show: the bytes after the patronymics and
// the names that hold a zero byte (every reader cuts them there).
struct RawFacts {
  int64_t trailing = -1;  // -1: the file cannot be walked again (it changed since it loaded)
  int64_t names_with_zero = 0;
  std::string zero_example;
};

// Reopens the file and reads its layout header, then reads everything from names_at onward into
// memory. The three name arrays are walked as counts and strings. Any failure stops the walk and
// leaves trailing at -1; zero-byte names found before the failure stay counted.
RawFacts ReadRawFacts(const std::string& path, int64_t file_size) {
  RawFacts facts;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return facts;
  unsigned char head[kZvonLayoutBytes];
  size_t got = std::fread(head, 1, sizeof head, file);
  ZvonLayout layout;
  // A file shorter than the header gives a short read; ReadLayout is told how many bytes arrived.
  if (ReadLayout(head, got, &layout)) {
    int64_t names_at = int64_t(layout.names_at);
    // The comparison keeps file_size - names_at non-negative before it becomes a size_t length.
    if (names_at <= file_size && fseeko(file, off_t(names_at), SEEK_SET) == 0) {
      // The length comes from the earlier stat. If the file has shrunk since, the read comes up
      // short and nothing is reported.
      std::string rest(size_t(file_size - names_at), '\0');
      if (std::fread(rest.data(), 1, rest.size(), file) == rest.size()) {
        ZvonReader reader(rest.data(), rest.size());
        bool ok = true;
        std::string name;
        static constexpr const char* kArrays[] = {"surname", "first name", "patronymic"};
        for (int array = 0; array < 3 && ok; ++array) {
          uint32_t names;
          ok = reader.ReadCount(&names);
          for (uint32_t i = 0; i < names && ok; ++i) {
            ok = reader.ReadString(&name);
            if (ok && name.find('\0') != std::string::npos && facts.names_with_zero++ == 0) {
              facts.zero_example = std::string(kArrays[array]) + " " + std::to_string(i) +
                                   ", read as " + Shown(name.substr(0, name.find('\0')));
            }
          }
        }
        // Trailing bytes are known only when all three arrays parse completely.
        if (ok) facts.trailing = int64_t(reader.remaining());
      }
    }
  }
  std::fclose(file);
  return facts;
}

}  // namespace

// Loads the file as the viewer does and counts missing and out-of-range name indices and repeated
// numbers in one pass over the records. It prints the counts, then the consistency warnings. Once
// the file has loaded, the exit code is kExitOk whatever the warnings.
int RunInfo(const std::vector<std::string>& arguments) {
  Args args;
  int stop = StartDirectoryCommand(kInfoCommand, arguments, &args);
  if (stop >= 0) return stop;
  const std::string& path = args.positionals()[0];
  // Mapped: every record is read once, in order, and no copy is needed.
  MappedDirectoryGuard guard(path);
  CPhoneBase base;
  Status status = base.Load(path, MappedLoad(/*name_lists=*/true));
  if (!status.ok()) return PrintLoadError(path, status);
  struct stat st;
  // When stat fails, the size prints as -1 and the raw-byte checks are skipped.
  int64_t file_size = stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;

  const int count = base.RecordCount();
  const size_t surnames = base.Surnames().size(), first_names = base.FirstNames().size(),
               patronymics = base.Patronymics().size();
  // One pass over the records.
  int64_t no_surname = 0, no_first = 0, no_patronymic = 0;
  int64_t bad_surname = 0, bad_first = 0, bad_patronymic = 0;
  int first_bad_surname = -1, first_bad_first = -1, first_bad_patronymic = -1;
  // The indexing relies on NumberAt returning a value below 2^24.
  std::vector<uint8_t> seen(size_t(1) << 24);  // per 24-bit number: 0, 1, 2 = more than once
  int64_t distinct_numbers = 0, shared_numbers = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t s = base.SurnameAt(i), f = base.FirstNameAt(i), p = base.PatronymicAt(i);
    // An index above kNoSurname means "no surname". An index up to it but at or past the array's
    // size is out of range: with 100 surnames, index 150 counts as bad unless it exceeds
    // kNoSurname.
    if (s > kNoSurname) {
      ++no_surname;
    } else if (s >= surnames && bad_surname++ == 0) {
      first_bad_surname = i;
    }
    if (f > kNoName) {
      ++no_first;
    } else if (f >= first_names && bad_first++ == 0) {
      first_bad_first = i;
    }
    if (p > kNoName) {
      ++no_patronymic;
    } else if (p >= patronymics && bad_patronymic++ == 0) {
      first_bad_patronymic = i;
    }
    // The mark saturates at 2. First sight counts a distinct number and second sight a shared one;
    // later sights count nothing. A number in three records adds 1 to each total.
    uint8_t& mark = seen[base.NumberAt(i)];
    if (mark == 0) {
      ++distinct_numbers;
    } else if (mark == 1) {
      ++shared_numbers;
    }
    if (mark < 2) ++mark;
  }

  std::printf("%s\n", path.c_str());
  std::printf("  file size      %" PRId64 " bytes\n", file_size);
  std::printf("  records        %d\n", count);
  std::printf("  surnames       %zu\n", surnames);
  std::printf("  first names    %zu\n", first_names);
  std::printf("  patronymics    %zu\n", patronymics);
  std::printf("  numbers        %" PRId64 " distinct, %" PRId64 " in more than one record\n",
              distinct_numbers, shared_numbers);
  std::printf("  without name   %" PRId64 " surname, %" PRId64 " first name, %" PRId64
              " patronymic (index above %u / %u)\n",
              no_surname, no_first, no_patronymic, unsigned(kNoSurname), unsigned(kNoName));

  std::printf("consistency\n");
  Report report;
  // The index shown is re-read from the first bad record.
  auto beyond = [&](int64_t n, int first, const char* what, uint32_t index, size_t size) {
    if (n == 0) return;
    report.Warn(std::to_string(n) + " record(s) with a " + what + " index beyond the " +
                std::to_string(size) + " in the file, shown as empty (first: record " +
                std::to_string(first) + ", index " + std::to_string(index) + ")");
  };
  // This guard keeps SurnameAt from being called with the -1 left when no record was bad.
  if (bad_surname) {
    beyond(bad_surname, first_bad_surname, "surname", base.SurnameAt(first_bad_surname), surnames);
  }
  if (bad_first) {
    beyond(bad_first, first_bad_first, "first name", base.FirstNameAt(first_bad_first),
           first_names);
  }
  if (bad_patronymic) {
    beyond(bad_patronymic, first_bad_patronymic, "patronymic",
           base.PatronymicAt(first_bad_patronymic), patronymics);
  }
  CheckNames("surnames", base.Surnames(), base.SurnameHashes(), &report);
  CheckNames("first names", base.FirstNames(), base.FirstNameHashes(), &report);
  CheckNames("patronymics", base.Patronymics(), base.PatronymicHashes(), &report);
  if (file_size >= 0) {
    RawFacts facts = ReadRawFacts(path, file_size);
    if (facts.names_with_zero > 0) {
      report.Warn(std::to_string(facts.names_with_zero) +
                  " name(s) with a zero byte, which every reader cuts there (first: " +
                  facts.zero_example + ")");
    }
    // A trailing value of -1, meaning the file could not be walked again, is not reported.
    if (facts.trailing > 0) {
      report.Warn(std::to_string(facts.trailing) +
                  " byte(s) after the patronymics, which are not read");
    }
  }
  if (report.warnings() == 0) {
    std::printf("  no problems found\n");
  } else {
    std::printf("  %d warning(s)\n", report.warnings());
  }
  return kExitOk;
}

}  // namespace abonix::cli
