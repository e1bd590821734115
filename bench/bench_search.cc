// bench_search FILE: every kind of search on a loaded directory, next to one
// plain pass over the record bytes (the floor) and to the same questions put
// to SQLite over the same records.
//
// The directory is loaded once. Each figure is the median of several runs.
// Our searches run through RunSearch, exactly as the viewer and `zvon find`
// run them (the long-search question answered Yes). The SQLite copy is built
// next to FILE (FILE.sqlite) on first use and reused while FILE is unchanged.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/sqlite_directory.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/zvon_format.h"
#include "search/found_records.h"
#include "search/result_rows.h"
#include "search/row_sorter.h"
#include "search/search_command.h"

namespace abonix::bench {
namespace {

constexpr double kFloorTarget = 4.0;       // full passes within 4x the floor
constexpr double kSortTargetMs = 1500;     // 10M rows by surname, the first sort
constexpr double kClickTargetMs = 250;     // 10M rows by any column, from any order
constexpr double kTextTargetMbPerS = 600;  // results text
constexpr double kMemoryTarget = 2.5;      // peak RSS / file size

struct Options {
  std::string path;
  std::string sqlite_path;  // empty: FILE.sqlite
  bool sqlite_in_memory = false;
  bool quick = false;  // one run per figure (smoke test)
  bool check = false;  // exit 1 when ours and SQLite disagree
};

int Usage() {
  std::fprintf(stderr,
               "usage: bench_search [--quick] [--check] [--sqlite DB | --sqlite-in-memory] FILE\n"
               "  --quick             one run per figure instead of a median of several\n"
               "  --check             fail when our results and SQLite's differ\n"
               "  --sqlite DB         where the SQLite copy is kept (default FILE.sqlite)\n"
               "  --sqlite-in-memory  build the SQLite copy in memory, keep nothing\n");
  return 2;
}

// The number of terminal columns a UTF-8 text takes (one per code point).
size_t Columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string Pad(const std::string& text, size_t width) {
  size_t columns = Columns(text);
  return columns >= width ? text : text + std::string(width - columns, ' ');
}

// One line of the table.
struct Line {
  std::string label;
  double ours_ms = -1;
  long long ours_count = -1;
  double sqlite_ms = -1;
  long long sqlite_count = -1;
  bool search = true;  // a search, compared with the floor
  std::string target;  // what this line must meet, and whether it did
  std::string note;
};

class Bench {
 public:
  explicit Bench(const Options& options)
      : options_(options),
        repeat_(options.quick ? Repeat{1, 1, 0} : Repeat{5, 101, 500}),
        sqlite_repeat_(options.quick ? Repeat{1, 1, 0} : Repeat{3, 51, 500}) {}

  int Run();

 private:
  bool Load();
  void RunBeforeIndexes();
  void MeasurePeakMemory();
  bool MeasureFloor();
  bool OpenSqlite();
  void PickNames();
  void RunQueries();
  void RunSorts();
  void RunSortsFromEveryOrder();
  void RunResultsText();
  void Print() const;

  SearchForm PhoneForm(const std::string& phone) const;
  SearchForm OwnerForm(SurnameMode mode, std::string_view surname, std::string_view first_name,
                       std::string_view patronymic) const;
  void Query(const std::string& label, const SearchForm& form, const std::string& sql,
             const std::vector<SqlParam>& params, bool full_pass);
  void Compare(Line* line, const std::vector<int32_t>& ours, std::vector<int32_t> theirs,
               bool same_order_expected);

  Options options_;
  Repeat repeat_, sqlite_repeat_;
  CPhoneBase base_;
  long long file_size_ = 0;
  double load_ms_ = 0;
  long rss_after_load_kb_ = 0;
  long peak_rss_kb_ = 0;
  long peak_resorted_kb_ = 0;
  double floor_ms_ = 0;
  std::vector<int32_t> all_results_;  // every record, in the order ??????? finds them
  std::vector<int32_t> rows_12_;      // the results of 12?????
  SqliteDirectory sqlite_;
  bool have_sqlite_ = false;
  double sqlite_build_s_ = -1;
  std::vector<Line> lines_;
  int mismatches_ = 0;

  // Names and numbers taken from the directory (Windows-1251).
  int present_number_ = 0, absent_number_ = 0;
  std::string surname_, first_name_;
  std::string owner_surname_, owner_first_, owner_patronymic_;
  int other_record_ = -1;
};

int Bench::Run() {
  if (!Load()) return 1;
  MeasurePeakMemory();
  RunBeforeIndexes();
  if (!MeasureFloor()) return 1;
  have_sqlite_ = OpenSqlite();
  PickNames();
  RunQueries();
  RunSorts();
  RunSortsFromEveryOrder();
  RunResultsText();
  Print();
  if (options_.check && mismatches_ > 0) {
    std::printf("\n%d figure(s) where our results and SQLite's differ\n", mismatches_);
    return 1;
  }
  return 0;
}

bool Bench::Load() {
  file_size_ = FileSize(options_.path);
  Clock::time_point start = Clock::now();
  // Loaded as the viewer loads it: the names stay where they lie.
  LoadOptions load_options;
  load_options.name_lists = false;
  Status status = base_.Load(options_.path, load_options);
  load_ms_ = MillisecondsSince(start);
  if (!status.ok()) {
    std::fprintf(stderr, "bench_search: %s: %s\n", options_.path.c_str(),
                 StatusText(status.code()));
    return false;
  }
  if (base_.RecordCount() == 0) {
    std::fprintf(stderr, "bench_search: %s has no records\n", options_.path.c_str());
    return false;
  }
  rss_after_load_kb_ = PeakRssKb();
  return true;
}

// The searches a user can start before the indexes are built (the viewer
// builds them in the background once its window is up; `zvon find` builds
// none): each takes its scan, and none builds an index. They run on a store
// of their own, loaded afresh, after the peak memory has been taken.
void Bench::RunBeforeIndexes() {
  CPhoneBase fresh;
  LoadOptions load_options;
  load_options.name_lists = false;
  if (!fresh.Load(options_.path, load_options).ok()) return;
  std::string surname, first_name;
  fresh.GetRecord(0, &surname, &first_name, nullptr);
  const std::string number = std::to_string(fresh.NumberAt(fresh.RecordCount() / 2));
  struct Case {
    std::string label;
    SearchForm form;
  };
  const Case cases[] = {
      {"before indexes: number " + number, PhoneForm(number)},
      {"before indexes: pattern 12?4567", PhoneForm("12?4567")},
      {"before indexes: surname \"" + Cp1251ToUtf8(surname) + "\"",
       OwnerForm(SurnameMode::kExact, surname, "", "")},
      {"before indexes: first name \"" + Cp1251ToUtf8(first_name) + "\"",
       OwnerForm(SurnameMode::kExact, "", first_name, "")},
      {"before indexes: part \"ов\"", OwnerForm(SurnameMode::kPart, Utf8ToCp1251("ов"), "", "")},
  };
  for (const Case& c : cases) {
    Line line;
    line.label = c.label;
    std::vector<int32_t> results;
    SearchCallbacks callbacks;
    line.ours_ms = MedianMs([&] { RunSearch(fresh, c.form, callbacks, &results); }, repeat_);
    line.ours_count = (long long)results.size();
    if (c.form.phone == number) {
      line.target = std::string("<=30 ms: ") + (line.ours_ms <= 30 ? "met" : "MISSED");
    }
    lines_.push_back(line);
  }
  if (fresh.IndexesReady()) {
    std::printf("bench_search: a search built the indexes\n");
    ++mismatches_;
  }
}

// The heaviest state the viewer can reach: the directory with its indexes,
// a search that lists every record, and those rows sorted by surname. This
// runs first, so nothing else measured here adds to the peak.
void Bench::MeasurePeakMemory() {
  base_.BuildIndexes();
  SearchCallbacks callbacks;
  {
    // As in the viewer: the results are kept as a set of records (they run
    // down the records), the first sort writes the rows out of it in record
    // order and sorts them, and a later click sorts them from that order.
    std::vector<int32_t> found;
    RunSearch(base_, PhoneForm("???????"), callbacks, &found);
    const FoundRecords kept = FoundRecords::Keep(std::move(found), base_.RecordCount());
    RowSorter sorter(base_);
    RecordIndexArray rows = kept.Ascending(base_.RecordCount());
    sorter.Sort(Column::kSurname, false, &rows);
    peak_rss_kb_ = PeakRssKb();
    sorter.Sort(Column::kFirstName, false, &rows);
    sorter.Sort(Column::kSurname, true, &rows);
    peak_resorted_kb_ = PeakRssKb();
  }
  RunSearch(base_, PhoneForm("???????"), callbacks, &all_results_);
}

bool Bench::MeasureFloor() {
  abonix::BigBuffer file;
  size_t size = 0;
  std::string error;
  if (!ReadWholeFile(options_.path, &file, &size, &error)) {
    std::fprintf(stderr, "bench_search: %s\n", error.c_str());
    return false;
  }
  ZvonLayout layout;
  const bool found = ReadLayout(file.data(), size, &layout);
  const uint32_t count = layout.record_count;
  if (!found || int(count) != base_.RecordCount() || layout.names_at > size) {
    std::fprintf(stderr, "bench_search: cannot find the records block of %s\n",
                 options_.path.c_str());
    return false;
  }
  const unsigned char* records = file.data() + layout.records_at;
  size_t bytes = size_t(count) * kRecordSize;
  volatile uint64_t sink = 0;
  floor_ms_ = MedianMs(
      [&] {
        uint64_t sum = 0;
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
          uint64_t word;
          std::memcpy(&word, records + i, 8);
          sum += word;
        }
        for (; i < bytes; ++i) sum += records[i];
        sink = sink + sum;
      },
      repeat_);
  return true;
}

bool Bench::OpenSqlite() {
  std::string db_path = options_.sqlite_in_memory      ? ""
                        : options_.sqlite_path.empty() ? options_.path + ".sqlite"
                                                       : options_.sqlite_path;
  bool built = false;
  std::string error;
  Clock::time_point start = Clock::now();
  if (!sqlite_.Open(db_path, options_.path, base_, &built, &error)) {
    std::fprintf(stderr, "bench_search: SQLite: %s\n", error.c_str());
    return false;
  }
  if (built) sqlite_build_s_ = MillisecondsSince(start) / 1000;
  return true;
}

// Query values taken from the records themselves, so that they exist in any
// directory: a number, a surname, a first name and a whole person.
void Bench::PickNames() {
  int count = base_.RecordCount();
  auto has_all_names = [&](int i) {
    return !base_.SurnameText(base_.SurnameAt(i)).empty() &&
           !base_.FirstNameText(base_.FirstNameAt(i)).empty() &&
           !base_.PatronymicText(base_.PatronymicAt(i)).empty();
  };
  int person = count / 2;
  for (int tries = 0; tries < count && !has_all_names(person); ++tries)
    person = (person + 1) % count;
  owner_surname_ = base_.SurnameText(base_.SurnameAt(person));
  owner_first_ = base_.FirstNameText(base_.FirstNameAt(person));
  owner_patronymic_ = base_.PatronymicText(base_.PatronymicAt(person));

  // The commonest surname and first name: the largest exact-owner answers.
  std::vector<int> surname_uses(base_.SurnameCount()), first_name_uses(base_.FirstNameCount());
  for (int i = 0; i < count; ++i) {
    if (base_.SurnameAt(i) < surname_uses.size()) ++surname_uses[base_.SurnameAt(i)];
    if (base_.FirstNameAt(i) < first_name_uses.size()) ++first_name_uses[base_.FirstNameAt(i)];
  }
  auto commonest = [](const std::vector<int>& uses) {
    return uint32_t(std::max_element(uses.begin(), uses.end()) - uses.begin());
  };
  surname_ = surname_uses.empty() ? owner_surname_ : base_.SurnameText(commonest(surname_uses));
  first_name_ =
      first_name_uses.empty() ? owner_first_ : base_.FirstNameText(commonest(first_name_uses));

  // The number of another record; "other phones" then searches its owner.
  other_record_ = count / 3;
  for (int tries = 0; tries < count && !has_all_names(other_record_); ++tries) {
    other_record_ = (other_record_ + 1) % count;
  }
  present_number_ = int(base_.NumberAt(other_record_));
  for (absent_number_ = 1000000; absent_number_ <= 9999999; ++absent_number_) {
    if (base_.FindByNumber(absent_number_, -1) < 0) break;
  }
}

SearchForm Bench::PhoneForm(const std::string& phone) const {
  SearchForm form;
  form.phone = phone;
  return form;
}

SearchForm Bench::OwnerForm(SurnameMode mode, std::string_view surname, std::string_view first_name,
                            std::string_view patronymic) const {
  SearchForm form;
  form.owner_mode = true;
  form.surname_mode = mode;
  form.surname.text = surname;
  form.first_name.text = first_name;
  form.patronymic.text = patronymic;
  return form;
}

// Compares our results with SQLite's: the same records, and for exact-number
// searches the same one record.
void Bench::Compare(Line* line, const std::vector<int32_t>& ours, std::vector<int32_t> theirs,
                    bool same_order_expected) {
  bool same = ours.size() == theirs.size();
  if (same) {
    if (same_order_expected) {
      same = ours == theirs;
    } else {
      std::vector<int32_t> sorted_ours = ours;
      std::sort(sorted_ours.begin(), sorted_ours.end());
      std::sort(theirs.begin(), theirs.end());
      same = sorted_ours == theirs;
    }
  }
  if (!same) {
    line->note = "DIFFERENT RESULTS";
    ++mismatches_;
  }
}

void Bench::Query(const std::string& label, const SearchForm& form, const std::string& sql,
                  const std::vector<SqlParam>& params, bool full_pass) {
  Line line;
  line.label = label;
  SearchCallbacks callbacks;
  callbacks.confirm = [](const std::string&) { return true; };
  std::vector<int32_t> ours;
  SearchOutcome outcome;
  line.ours_ms = MedianMs([&] { outcome = RunSearch(base_, form, callbacks, &ours); }, repeat_);
  if (outcome.kind != SearchOutcome::Kind::kResults) {
    line.note = "search refused: " + Cp1251ToUtf8(outcome.message);
    ++mismatches_;
  }
  line.ours_count = (long long)ours.size();
  if (have_sqlite_) {
    SqlQuery query(sqlite_.db(), sql);
    std::vector<int32_t> theirs;
    bool ok = query.ok();
    if (ok)
      line.sqlite_ms = MedianMs([&] { ok = query.Run(params, &theirs) && ok; }, sqlite_repeat_);
    if (!ok) {
      line.note = "SQLite: " + query.error();
      ++mismatches_;
    } else {
      line.sqlite_count = (long long)theirs.size();
      if (line.note.empty()) Compare(&line, ours, std::move(theirs), false);
    }
  }
  if (full_pass) {
    bool met = line.ours_ms <= kFloorTarget * floor_ms_ &&
               (line.sqlite_ms < 0 || line.ours_ms < line.sqlite_ms);
    line.target = std::string("<=4x floor, < SQLite: ") + (met ? "met" : "MISSED");
  } else if (line.sqlite_ms >= 0) {
    line.target = std::string("< SQLite: ") + (line.ours_ms < line.sqlite_ms ? "met" : "MISSED");
  }
  lines_.push_back(line);
}

std::string Quote(const std::string& cp1251) { return "\"" + Cp1251ToUtf8(cp1251) + "\""; }

void Bench::RunQueries() {
  std::string present = std::to_string(present_number_);
  std::string absent = std::to_string(absent_number_);
  const std::string by_number = "SELECT id FROM users WHERE number = ?1 ORDER BY id DESC LIMIT 1";
  Query("number " + present + " (present)", PhoneForm(present), by_number,
        {int64_t(present_number_)}, false);
  Query("number " + absent + " (absent)", PhoneForm(absent), by_number, {int64_t(absent_number_)},
        false);
  const std::string by_pattern = "SELECT id FROM users WHERE number GLOB ?1";
  for (const char* pattern : {"12?4567", "12?????", "???????"}) {
    Query(std::string("pattern ") + pattern, PhoneForm(pattern), by_pattern, {std::string(pattern)},
          true);
  }

  std::string u_surname = Cp1251ToUtf8(surname_), u_first = Cp1251ToUtf8(first_name_);
  Query("owner: surname " + Quote(surname_), OwnerForm(SurnameMode::kExact, surname_, "", ""),
        "SELECT id FROM users WHERE surname = ?1", {u_surname}, false);
  Query("owner: first name " + Quote(first_name_),
        OwnerForm(SurnameMode::kExact, "", first_name_, ""),
        "SELECT id FROM users WHERE first_name = ?1", {u_first}, false);
  const std::string by_person =
      "SELECT id FROM users WHERE surname = ?1 AND first_name = ?2 AND patronymic = ?3";
  Query("owner: " + Quote(owner_surname_ + " " + owner_first_ + " " + owner_patronymic_),
        OwnerForm(SurnameMode::kExact, owner_surname_, owner_first_, owner_patronymic_), by_person,
        {Cp1251ToUtf8(owner_surname_), Cp1251ToUtf8(owner_first_), Cp1251ToUtf8(owner_patronymic_)},
        false);

  // The scan modes: part of, beginning of and end of the surname.
  struct Mode {
    SurnameMode mode;
    const char* name;
    const char* sql;  // ?1 is the pattern
    std::string (*pattern)(const std::string&);
  };
  const Mode modes[] = {
      {SurnameMode::kPart, "part", "surname LIKE ?1",
       [](const std::string& t) { return "%" + t + "%"; }},
      {SurnameMode::kBeginning, "begin", "surname GLOB ?1",
       [](const std::string& t) { return t + "*"; }},
      {SurnameMode::kEnd, "end", "surname LIKE ?1", [](const std::string& t) { return "%" + t; }},
  };
  const std::string ov = Utf8ToCp1251("ов"), letter = Utf8ToCp1251("а");
  for (const Mode& mode : modes) {
    for (const std::string& text : {ov, letter}) {
      Query(std::string(mode.name) + " " + Quote(text), OwnerForm(mode.mode, text, "", ""),
            std::string("SELECT id FROM users WHERE ") + mode.sql,
            {mode.pattern(Cp1251ToUtf8(text))}, true);
    }
    Query(std::string(mode.name) + " \"\" + first name " + Quote(first_name_),
          OwnerForm(mode.mode, "", first_name_, ""),
          std::string("SELECT id FROM users WHERE ") + mode.sql + " AND first_name = ?2",
          {mode.pattern(""), u_first}, true);
  }

  // "Other phones": the names of a result row, lower-cased as the viewer
  // takes them from the cells, searched as an exact owner.
  std::string s = ToLowerCp1251(CellText(base_, other_record_, Column::kSurname));
  std::string f = ToLowerCp1251(CellText(base_, other_record_, Column::kFirstName));
  std::string p = ToLowerCp1251(CellText(base_, other_record_, Column::kPatronymic));
  Query("other phones of " + present, OwnerForm(SurnameMode::kExact, s, f, p), by_person,
        {Cp1251ToUtf8(s), Cp1251ToUtf8(f), Cp1251ToUtf8(p)}, false);

  // Keep the rows of 12????? for the sort of about 100,000 rows.
  SearchCallbacks callbacks;
  RunSearch(base_, PhoneForm("12?????"), callbacks, &rows_12_);
}

void Bench::RunSorts() {
  std::vector<int32_t> rows_100k(rows_12_.rbegin(), rows_12_.rend());
  if (rows_100k.size() > 100000) rows_100k.resize(100000);
  std::vector<int32_t> rows_all(all_results_.rbegin(), all_results_.rend());

  if (have_sqlite_) {
    std::string error;
    Exec(sqlite_.db(),
         "DROP TABLE IF EXISTS temp.picked; CREATE TEMP TABLE picked(id INTEGER PRIMARY KEY)",
         &error);
    SqlQuery insert(sqlite_.db(), "INSERT INTO temp.picked VALUES(?1)");
    Exec(sqlite_.db(), "BEGIN", &error);
    std::vector<int32_t> unused;
    for (int32_t id : rows_100k) insert.Run({int64_t(id)}, &unused);
    Exec(sqlite_.db(), "COMMIT", &error);
  }

  struct SortCase {
    const std::vector<int32_t>* rows;
    int column;
    const char* sql;
  };
  const SortCase cases[] = {
      {&rows_100k, 0,
       "SELECT u.id FROM temp.picked p JOIN users u ON u.id = p.id ORDER BY u.number DESC"},
      {&rows_100k, 1,
       "SELECT u.id FROM temp.picked p JOIN users u ON u.id = p.id ORDER BY u.surname"},
      {&rows_all, 0, "SELECT id FROM users ORDER BY number DESC"},
      {&rows_all, 1, "SELECT id FROM users ORDER BY surname"},
  };
  // The viewer keeps one sorter per loaded directory; its first sort by a name
  // column also ranks that column's names once. Sorted rows are checked: the
  // first sort after a search orders numbers descending, names ascending.
  RowSorter sorter(base_);
  auto check_order = [&](Line* line, int column, const std::vector<int32_t>& rows) {
    for (size_t i = 1; i < rows.size(); ++i) {
      bool in_order = column == 0 ? base_.NumberAt(rows[i - 1]) >= base_.NumberAt(rows[i])
                                  : MbsICmp(CellText(base_, rows[i - 1], Column::kSurname),
                                            CellText(base_, rows[i], Column::kSurname)) <= 0;
      if (!in_order) {
        line->note = "NOT SORTED at row " + std::to_string(i);
        ++mismatches_;
        return;
      }
    }
  };
  {
    Line line;
    line.search = false;
    line.label = "first sort by surname: ranks + " + std::to_string(rows_all.size()) + " rows";
    std::vector<int32_t> rows = rows_all;
    Clock::time_point start = Clock::now();
    sorter.Sort(Column::kSurname, false, &rows);
    line.ours_ms = MillisecondsSince(start);
    line.ours_count = (long long)rows.size();
    check_order(&line, 1, rows);
    if (rows_all.size() >= 10000000) {
      line.target = std::string("<=1.5 s: ") + (line.ours_ms <= kSortTargetMs ? "met" : "MISSED");
    }
    lines_.push_back(line);
  }
  for (const SortCase& sort : cases) {
    Line line;
    line.search = false;
    line.label = "sort " + std::to_string(sort.rows->size()) + " rows by " +
                 (sort.column == 0 ? "number" : "surname");
    std::vector<int32_t> rows;
    line.ours_ms =
        MedianWithSetup([&] { rows = *sort.rows; },
                        [&] { sorter.Sort(kColumns[sort.column].column, false, &rows); }, repeat_);
    line.ours_count = (long long)rows.size();
    check_order(&line, sort.column, rows);
    if (have_sqlite_) {
      SqlQuery query(sqlite_.db(), sort.sql);
      std::vector<int32_t> theirs;
      bool ok = query.ok();
      if (ok) line.sqlite_ms = MedianMs([&] { ok = query.Run({}, &theirs) && ok; }, sqlite_repeat_);
      if (!ok) {
        line.note = "SQLite: " + query.error();
        ++mismatches_;
      } else {
        line.sqlite_count = (long long)theirs.size();
        if (line.note.empty()) Compare(&line, rows, std::move(theirs), false);
      }
    }
    if (sort.column == 1 && sort.rows == &rows_all && rows_all.size() >= 10000000) {
      line.target = std::string("<=1.5 s: ") + (line.ours_ms <= kSortTargetMs ? "met" : "MISSED");
    }
    lines_.push_back(line);
  }
}

// What a header click costs on the list's own packed rows: every column
// sorted from the order of every other column, and a column sorted again
// (the reverse of its own order), each after the rows of ??????? were
// first shown and sorted by the earlier column. The viewer toggles the sort
// direction at each click; so does this.
void Bench::RunSortsFromEveryOrder() {
  static constexpr const char* kColumnNames[] = {"number", "surname", "first name", "patronymic"};
  RowSorter sorter(base_);
  for (int from = 0; from < kColumnCount; ++from) {
    RecordIndexArray ordered;
    sorter.Sort(kColumns[from].column, false, all_results_, /*backwards=*/true, &ordered);
    for (int to = 0; to < kColumnCount; ++to) {
      Line line;
      line.search = false;
      line.label = std::string("click: ") + kColumnNames[to] + " from " +
                   (from == to ? "its own order" : kColumnNames[from]);
      RecordIndexArray rows;
      line.ours_ms = MedianWithSetup(
          [&] { rows = ordered; }, [&] { sorter.Sort(kColumns[to].column, true, &rows); }, repeat_);
      line.ours_count = (long long)rows.size();
      // Checked: the second sort after a search orders numbers ascending and
      // names descending.
      for (size_t i = 1; i < rows.size(); ++i) {
        const int32_t a = rows[i - 1], b = rows[i];
        bool in_order = to == 0 ? base_.NumberAt(a) <= base_.NumberAt(b)
                                : MbsICmp(CellText(base_, a, kColumns[to].column),
                                          CellText(base_, b, kColumns[to].column)) >= 0;
        if (!in_order) {
          line.note = "NOT SORTED at row " + std::to_string(i);
          ++mismatches_;
          break;
        }
      }
      if (rows.size() >= 10000000) {
        line.target =
            std::string("<=250 ms: ") + (line.ours_ms <= kClickTargetMs ? "met" : "MISSED");
      }
      lines_.push_back(line);
    }
  }
}

void Bench::RunResultsText() {
  Line line;
  line.search = false;
  line.label = "results text, " + std::to_string(all_results_.size()) + " results";
  std::string text;
  line.ours_ms = MedianWithSetup([&] { text = std::string(); },
                                 [&] { text = ResultsText(base_, all_results_); }, repeat_);
  line.ours_count = (long long)all_results_.size();
  double mb = double(text.size()) / 1e6;
  double mb_per_s = mb / (line.ours_ms / 1000);
  line.target = "MB/s " + Fixed(mb_per_s, 0) +
                " >=600: " + (mb_per_s >= kTextTargetMbPerS ? "met" : "MISSED");
  // Spot check: the first line is the first result's record.
  int number = 0;
  std::string surname;
  base_.GetRecord(all_results_.front(), &surname, nullptr, nullptr, &number);
  if (text.compare(0, std::to_string(number).size() + 2, std::to_string(number) + ", ") != 0) {
    line.note = "WRONG TEXT";
    ++mismatches_;
  }
  if (have_sqlite_) {
    // The same lines from SQLite (its names are UTF-8, so its text is longer).
    SqlQuery query(sqlite_.db(),
                   "SELECT number, surname, first_name, patronymic FROM users ORDER BY id DESC");
    std::string theirs;
    long long rows = 0;
    auto append = [&](int column) {
      const unsigned char* name = sqlite3_column_text(query.stmt(), column);
      if (name)
        theirs.append(reinterpret_cast<const char*>(name),
                      size_t(sqlite3_column_bytes(query.stmt(), column)));
    };
    line.sqlite_ms = MedianWithSetup([&] { theirs = std::string(); },
                                     [&] {
                                       theirs.reserve(text.size() * 3 / 2);
                                       rows = 0;
                                       query.Start({});
                                       while (sqlite3_step(query.stmt()) == SQLITE_ROW) {
                                         char digits[16];
                                         auto end =
                                             std::to_chars(digits, digits + sizeof digits,
                                                           sqlite3_column_int(query.stmt(), 0))
                                                 .ptr;
                                         theirs.append(digits, end);
                                         theirs += ", ";
                                         append(1);
                                         theirs += ' ';
                                         append(2);
                                         theirs += ' ';
                                         append(3);
                                         theirs += "\r\n";
                                         ++rows;
                                       }
                                     },
                                     sqlite_repeat_);
    line.sqlite_count = rows;
  }
  lines_.push_back(line);
}

void Bench::Print() const {
  std::printf("Searching %s: %d records, %d surnames, %d first names, %d patronymics, %.1f MB\n",
              options_.path.c_str(), base_.RecordCount(), int(base_.SurnameCount()),
              int(base_.FirstNameCount()), int(base_.PatronymicCount()), double(file_size_) / 1e6);
  std::printf(
      "Loaded once in %.0f ms. Figures are medians of %s; \"x floor\" is ours / floor,\n"
      "\"x SQLite\" is ours / SQLite (below 1: ours is faster).\n",
      load_ms_, options_.quick ? "one run (--quick)" : "at least 5 runs (SQLite: 3)");
  if (have_sqlite_) {
    std::printf("SQLite %s, names as UTF-8 TEXT, prepared statements, file mapped into memory%s.\n",
                sqlite3_libversion(),
                sqlite_build_s_ >= 0
                    ? (", built now in " + Fixed(sqlite_build_s_, 0) + " s").c_str()
                    : " (reused copy)");
  } else {
    std::printf("SQLite: not available, its columns are empty.\n");
  }
  std::printf("\n%s %9s %10s %8s %11s %9s  %s\n", Pad("query", 46).c_str(), "results", "ours ms",
              "x floor", "SQLite ms", "x SQLite", "target");
  std::printf("%s %9s %10s %8s %11s %9s\n",
              Pad("floor: one pass over the record bytes", 46).c_str(), "-",
              Fixed(floor_ms_, 2).c_str(), "1.00", "-", "-");
  for (const Line& line : lines_) {
    std::string ratio_floor = line.search ? Fixed(line.ours_ms / floor_ms_, 2) : "-";
    std::string sqlite_ms = line.sqlite_ms >= 0 ? Fixed(line.sqlite_ms, 2) : "-";
    std::string ratio_sqlite = line.sqlite_ms > 0 ? Fixed(line.ours_ms / line.sqlite_ms, 3) : "-";
    std::string count = std::to_string(line.ours_count);
    if (line.sqlite_count >= 0 && line.sqlite_count != line.ours_count) {
      count += "/" + std::to_string(line.sqlite_count);
    }
    std::printf("%s %9s %10s %8s %11s %9s  %s%s%s\n", Pad(line.label, 46).c_str(), count.c_str(),
                Fixed(line.ours_ms, line.ours_ms < 10 ? 3 : 1).c_str(), ratio_floor.c_str(),
                sqlite_ms.c_str(), ratio_sqlite.c_str(), line.target.c_str(),
                line.note.empty() ? "" : "  ", line.note.c_str());
  }
  const double memory_ratio = peak_rss_kb_ * 1024.0 / double(file_size_);
  const double resorted_ratio = peak_resorted_kb_ * 1024.0 / double(file_size_);
  std::printf(
      "\nPeak RSS with the indexes built, ??????? listed and its rows sorted by surname:\n"
      "  %.1f MB = %.2fx the file (target <= %.1fx: %s); %.1f MB right after the load\n"
      "then sorted by first name and by surname again, each from the other's order:\n"
      "  %.1f MB = %.2fx the file (target <= %.1fx: %s)\n",
      peak_rss_kb_ / 1024.0, memory_ratio, kMemoryTarget,
      memory_ratio <= kMemoryTarget ? "met" : "MISSED", rss_after_load_kb_ / 1024.0,
      peak_resorted_kb_ / 1024.0, resorted_ratio, kMemoryTarget,
      resorted_ratio <= kMemoryTarget ? "met" : "MISSED");
}

int Main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--sqlite" && i + 1 < argc) {
      options.sqlite_path = argv[++i];
    } else if (arg == "--sqlite-in-memory") {
      options.sqlite_in_memory = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (options.path.empty()) {
      options.path = arg;
    } else {
      return Usage();
    }
  }
  if (options.path.empty()) return Usage();
  return Bench(options).Run();
}

}  // namespace
}  // namespace abonix::bench

int main(int argc, char** argv) { return abonix::bench::Main(argc, argv); }
