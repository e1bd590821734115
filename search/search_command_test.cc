#include "search/search_command.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "directory/cp1251.h"
#include "directory/under_asan.h"
#include "directory/zvon_writer.h"
#include "res/string_table.h"

namespace abonix {
namespace {

using Kind = SearchOutcome::Kind;

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

struct SearchRun {
  SearchOutcome outcome;
  std::vector<int32_t> results;
  std::vector<std::tuple<int, int, bool>> statuses;
  int questions = 0;
  int busy_changes = 0;
};

SearchRun Search(const CPhoneBase& base, const SearchForm& form, bool answer = true) {
  SearchRun run;
  SearchCallbacks cb;
  cb.confirm = [&](const std::string& question) {
    EXPECT_EQ(question, LoadString(IDS_LONG_SEARCH));
    ++run.questions;
    return answer;
  };
  cb.status = [&](int found, int value, bool percent) {
    run.statuses.emplace_back(found, value, percent);
  };
  cb.busy = [&](bool) { ++run.busy_changes; };
  run.results = {42};  // stale results must go
  run.outcome = RunSearch(base, form, cb, &run.results);
  return run;
}

SearchForm Phone(const std::string& text) {
  SearchForm form;
  form.phone = text;
  return form;
}

SearchForm Owner(const std::string& surname, const std::string& first = "",
                 const std::string& patronymic = "", SurnameMode mode = SurnameMode::kExact) {
  SearchForm form;
  form.owner_mode = true;
  form.surname.text = surname;
  form.first_name.text = first;
  form.patronymic.text = patronymic;
  form.surname_mode = mode;
  return form;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZvonContents c;
    c.surnames = {Cp("иванов"),
                  Cp("иванова"),
                  Cp("петров"),
                  Cp("ооо"),
                  Cp("ов"),
                  std::string(25, 'z') + "a",
                  std::string(25, 'z') + "b"};
    c.first_names = {Cp("иван"), Cp("мария"), Cp("пётр")};
    c.patronymics = {Cp("иванович"), Cp("ивановна")};
    c.records = {
        // number, surname, first name, patronymic
        {1234567, 0, 0, 0},  // 0
        {1234567, 1, 1, 1},  // 1
        {7654321, 2, 2, 0},  // 2
        {1234567, 0, 0, 0},  // 3
        {1299999, 3, 0, 0},  // 4
        {2345678, 4, 1, 1},  // 5
        {3000000, 5, 0, 0},  // 6
        {3000001, 6, 0, 0},  // 7
        {4000000, 0, 2, 0},  // 8
    };
    std::string bytes = EncodeZvon(c);
    ASSERT_TRUE(base_.LoadFromMemory(bytes.data(), bytes.size()).ok());
  }
  CPhoneBase base_;
};

TEST_F(SearchTest, PhoneInputs) {
  struct Case {
    const char* text;
    int message_id;  // 0: the search runs
    std::vector<int32_t> results;
  } cases[] = {
      {"1234567", 0, {3}},  // three records carry it: only the last is reported
      {"7654321", 0, {2}},
      {"7777777", 0, {}},
      {"0123456", IDS_BAD_PHONE, {}},
      {"123456", IDS_BAD_PHONE, {}},
      {"12345678", IDS_BAD_PHONE, {}},
      {"", IDS_BAD_PHONE, {}},
      {"-123456", IDS_BAD_PHONE, {}},
      {"12a4567", IDS_BAD_PHONE, {}},
      {"1234?a7", IDS_BAD_PHONE, {}},  // passes the first checks, fails translation
      {"?234567", 0, {3, 1, 0}},
      {"12?4567", 0, {3, 1, 0}},
      {"12?????", 0, {4, 3, 1, 0}},
      {"1??????", IDS_SIX_WILDCARDS, {}},
      {"??????7", IDS_SIX_WILDCARDS, {}},
      {"???????", 0, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"a??????", IDS_BAD_PHONE, {}},
  };
  for (const Case& c : cases) {
    SearchRun run = Search(base_, Phone(c.text));
    if (c.message_id) {
      EXPECT_EQ(run.outcome.kind, Kind::kMessage) << c.text;
      EXPECT_EQ(run.outcome.message_id, c.message_id) << c.text;
      EXPECT_EQ(run.outcome.message, LoadString(c.message_id)) << c.text;
      EXPECT_FALSE(run.outcome.out_of_memory);
      EXPECT_TRUE(run.statuses.empty()) << "the title stays as it was: " << c.text;
    } else {
      EXPECT_EQ(run.outcome.kind, Kind::kResults) << c.text;
      EXPECT_EQ(run.outcome.found, int(c.results.size())) << c.text;
      ASSERT_FALSE(run.statuses.empty());
      EXPECT_EQ(run.statuses.back(),
                std::make_tuple(run.outcome.found, run.outcome.elapsed_ms, false));
    }
    EXPECT_EQ(run.results, c.results) << c.text;
  }
}

TEST_F(SearchTest, MessagesAreTheProgramsOwnTexts) {
  EXPECT_EQ(Cp1251ToUtf8(Search(base_, Phone("1??????")).outcome.message),
            "На это я пойтить не могу!");
  EXPECT_EQ(Cp1251ToUtf8(Search(base_, Phone("0")).outcome.message),
            "Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,\n"
            "в шаблоне номера разрешено использовать символ '?'");
  EXPECT_EQ(Cp1251ToUtf8(Search(base_, Owner(Cp("сидоров"))).outcome.message),
            "Элементы вашего запроса отсутствуют в базе");
}

TEST_F(SearchTest, PatternProgressCountsFiftiethsOfTheRecords) {
  // 9 records: step 1, so every match below the last reported position reports.
  SearchRun run = Search(base_, Phone("???????"));
  std::vector<std::tuple<int, int, bool>> expected;
  for (int found = 1, index = 8; index >= 0; ++found, --index)
    expected.emplace_back(found, 50 - index, true);
  expected.emplace_back(9, run.outcome.elapsed_ms, false);
  EXPECT_EQ(run.statuses, expected);
  EXPECT_EQ(run.busy_changes, 2);
  // The exact search runs without the wait cursor.
  EXPECT_EQ(Search(base_, Phone("1234567")).busy_changes, 0);
}

TEST_F(SearchTest, AboutSurnameAlone) {
  for (const char* text : {"fygzxjzs", "FYGZXJZS", "FygZxjzs"}) {
    for (bool owner : {false, true}) {
      SearchForm form = Owner(text);
      form.owner_mode = owner;
      form.phone = "1234567";
      SearchRun run = Search(base_, form);
      EXPECT_EQ(run.outcome.kind, Kind::kAbout) << text;
      EXPECT_TRUE(run.results.empty());
      EXPECT_TRUE(run.statuses.empty());
    }
  }
  SearchForm with_first = Owner("fygzxjzs", Cp("иван"));
  EXPECT_EQ(Search(base_, with_first).outcome.kind, Kind::kMessage);  // not in the directory
}

TEST_F(SearchTest, OwnerModeWithEmptyNamesSearchesThePhone) {
  SearchForm form = Owner("");
  form.phone = "7654321";
  SearchRun run = Search(base_, form);
  EXPECT_EQ(run.outcome.kind, Kind::kResults);
  EXPECT_EQ(run.results, (std::vector<int32_t>{2}));
  // Names typed in phone mode are ignored.
  SearchForm phone_mode = Owner(Cp("иванов"));
  phone_mode.owner_mode = false;
  phone_mode.phone = "7654321";
  EXPECT_EQ(Search(base_, phone_mode).results, (std::vector<int32_t>{2}));
}

TEST_F(SearchTest, ExactOwner) {
  struct Case {
    SearchForm form;
    std::vector<int32_t> results;
    FocusBox focus;  // kNone: results expected
  } cases[] = {
      {Owner(Cp("иванов")), {8, 3, 0}, FocusBox::kNone},
      {Owner(Cp("иванов"), Cp("иван")), {3, 0}, FocusBox::kNone},
      {Owner("", Cp("мария")), {5, 1}, FocusBox::kNone},  // any surname
      {Owner("", "", Cp("ивановна")), {5, 1}, FocusBox::kNone},
      {Owner(Cp("Иванов")), {}, FocusBox::kSurname},              // compared as typed
      {Owner(Cp("сидоров"), Cp("нет")), {}, FocusBox::kSurname},  // surname first
      {Owner(Cp("иванов"), Cp("нет"), Cp("нет")), {}, FocusBox::kFirstName},
      {Owner(Cp("иванов"), Cp("иван"), Cp("нет")), {}, FocusBox::kPatronymic},
      {Owner(std::string(25, 'z') + "b"), {6}, FocusBox::kNone},  // collides: index 5's records
      {Owner(Cp("иванов"), "", "", SurnameModeAt(-1)),
       {8, 3, 0},
       FocusBox::kNone},  // no mode selected
  };
  for (const Case& c : cases) {
    SearchRun run = Search(base_, c.form);
    ASSERT_FALSE(run.statuses.empty());
    EXPECT_EQ(run.statuses.front(), std::make_tuple(-1, -1, false)) << "idle title first";
    if (c.focus == FocusBox::kNone) {
      EXPECT_EQ(run.outcome.kind, Kind::kResults);
      EXPECT_EQ(run.results, c.results) << Cp1251ToUtf8(c.form.surname.text);
    } else {
      EXPECT_EQ(run.outcome.kind, Kind::kMessage);
      EXPECT_EQ(run.outcome.message_id, IDS_NOT_IN_BASE);
      EXPECT_EQ(run.outcome.focus, c.focus);
      EXPECT_TRUE(run.results.empty());
    }
    EXPECT_EQ(run.busy_changes, 0);
    EXPECT_EQ(run.questions, 0);
  }
}

TEST_F(SearchTest, SelectionsDecideOverTexts) {
  // A selected entry is used by its item data, whatever the text says.
  SearchForm form = Owner("whatever", Cp("x"));
  form.surname.has_selection = true;
  form.surname.item_data = 2;  // петров
  form.first_name.has_selection = true;
  form.first_name.item_data = 2;  // пётр
  EXPECT_EQ(Search(base_, form).results, (std::vector<int32_t>{2}));
  // A selection that is no valid entry gives -1, which the exact search refuses.
  form.first_name.item_data = -1;
  EXPECT_EQ(Search(base_, form).outcome.focus, FocusBox::kFirstName);
  // In the scan modes such a key matches every first name.
  form.surname = {Cp("петр"), false, -1};
  form.surname_mode = SurnameMode::kBeginning;
  EXPECT_EQ(Search(base_, form).results, (std::vector<int32_t>{2}));
}

TEST_F(SearchTest, TextsTheCodePageCannotHoldMatchNothing) {
  // Their characters arrive as '?': a phone text is no number and no pattern
  // ("???????" alone would list every record).
  SearchForm phone = Phone("???????");
  phone.phone_foreign = true;
  SearchRun run = Search(base_, phone);
  EXPECT_EQ(run.outcome.message_id, IDS_BAD_PHONE);
  EXPECT_TRUE(run.results.empty());
  EXPECT_TRUE(run.statuses.empty());

  struct Case {
    SurnameMode mode;
    const char* surname;
    bool surname_foreign;
    const char* first;
    bool first_foreign;
    FocusBox focus;  // kNone: a search that finds nothing
  } cases[] = {
      {SurnameMode::kExact, "иванов", true, "", false, FocusBox::kSurname},
      {SurnameMode::kExact, "иванов", false, "иван", true, FocusBox::kFirstName},
      {SurnameMode::kPart, "ов", true, "", false, FocusBox::kNone},
      // An unknown first name is ignored by the scans; this one is not.
      {SurnameMode::kPart, "ванов", false, "иван", true, FocusBox::kNone},
  };
  for (const Case& c : cases) {
    SearchForm form = Owner(Cp(c.surname), Cp(c.first), "", c.mode);
    form.surname.foreign = c.surname_foreign;
    form.first_name.foreign = c.first_foreign;
    run = Search(base_, form);
    EXPECT_TRUE(run.results.empty()) << int(c.mode) << " " << c.surname;
    if (c.focus == FocusBox::kNone) {
      EXPECT_EQ(run.outcome.kind, Kind::kResults);
      EXPECT_EQ(run.questions, 0) << "nothing long to ask about";
    } else {
      EXPECT_EQ(run.outcome.message_id, IDS_NOT_IN_BASE);
      EXPECT_EQ(run.outcome.focus, c.focus);
    }
  }
}

TEST_F(SearchTest, ScanModes) {
  struct Case {
    SurnameMode mode;
    const char* surname;
    const char* first;
    std::vector<int32_t> results;
  } cases[] = {
      // Surnames in array order, each surname's records from the last down.
      {SurnameMode::kPart, "ванов", "", {8, 3, 0, 1}},
      {SurnameMode::kBeginning, "иван", "", {8, 3, 0, 1}},
      {SurnameMode::kBeginning, "ванов", "", {}},
      {SurnameMode::kEnd, "ов", "", {8, 3, 0, 2, 5}},
      {SurnameMode::kEnd, "ова", "", {1}},
      {SurnameMode::kEnd, "иванов", "", {8, 3, 0}},  // equal to a whole surname
      {SurnameMode::kEnd, "оо", "", {4}},            // overlapping end: "ооо" ends with "оо"
      {SurnameMode::kPart, "ов", "иван", {3, 0}},
      {SurnameMode::kPart, "ов", "никто", {8, 3, 0, 1, 2, 5}},  // an unknown first name is ignored
      {SurnameMode::kBeginning, "Иван", "", {}},                // case-sensitive
  };
  for (const Case& c : cases) {
    SearchRun run = Search(base_, Owner(Cp(c.surname), Cp(c.first), "", c.mode));
    EXPECT_EQ(run.outcome.kind, Kind::kResults) << int(c.mode) << " " << c.surname;
    EXPECT_EQ(run.results, c.results) << int(c.mode) << " " << c.surname;
    EXPECT_EQ(run.questions, std::string(Cp(c.surname)).size() <= 2 ? 1 : 0);
    EXPECT_EQ(run.busy_changes, 2);
  }
}

TEST_F(SearchTest, CollidingSurnamesEachBringTheLowerOnesRecords) {
  SearchRun run = Search(base_, Owner(std::string(25, 'z'), "", "", SurnameMode::kBeginning));
  // Both surnames match; each resolves to index 5, whose only record is 6.
  EXPECT_EQ(run.results, (std::vector<int32_t>{6, 6}));
}

TEST_F(SearchTest, EmptySurnameWithAFirstNameScansEverySurname) {
  SearchRun run = Search(base_, Owner("", Cp("иван"), "", SurnameMode::kEnd));
  EXPECT_EQ(run.questions, 1);
  // The last two surnames collide, so both bring the records of the first.
  EXPECT_EQ(run.results, (std::vector<int32_t>{3, 0, 4, 6, 6}));
}

TEST_F(SearchTest, DecliningTheQuestionSearchesNothing) {
  SearchRun run = Search(base_, Owner(Cp("ов"), "", "", SurnameMode::kPart), /*answer=*/false);
  EXPECT_EQ(run.outcome.kind, Kind::kDeclined);
  EXPECT_TRUE(run.results.empty());
  EXPECT_EQ(run.statuses, (std::vector<std::tuple<int, int, bool>>{{-1, -1, false}}));
  EXPECT_EQ(run.busy_changes, 2);
}

// The title's milliseconds are the search's own: a question left on the
// screen for a while before Yes does not count.
TEST_F(SearchTest, TheTimeShownLeavesOutTheQuestion) {
  SearchCallbacks cb;
  cb.confirm = [](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return true;
  };
  std::vector<int32_t> results;
  const SearchOutcome outcome =
      RunSearch(base_, Owner(Cp("ов"), "", "", SurnameMode::kPart), cb, &results);
  ASSERT_EQ(outcome.kind, Kind::kResults);
  EXPECT_FALSE(results.empty());
  EXPECT_LT(outcome.elapsed_ms, 400);
}

TEST_F(SearchTest, ScanProgressOncePerFiftiethOfTheSurnames) {
  // 7 surnames: step 1, so shown runs 0..6 with the count found so far.
  SearchRun run = Search(base_, Owner(Cp("ов"), "", "", SurnameMode::kEnd));
  std::vector<std::tuple<int, int, bool>> expected = {{-1, -1, false}, {0, 0, true}, {3, 1, true},
                                                      {3, 2, true},    {4, 3, true}, {4, 4, true},
                                                      {5, 5, true},    {5, 6, true}};
  expected.emplace_back(5, run.outcome.elapsed_ms, false);
  EXPECT_EQ(run.statuses, expected);
}

// Many searches in one go answer each form as a search of its own would,
// before the indexes exist and after the batch has had them built.
TEST_F(SearchTest, ManySearchesAnswerAsEachAlone) {
  std::vector<SearchForm> forms = {Phone("1234567"), Phone("123"),        Phone("?234567"),
                                   Phone("1??????"), Owner(Cp("иванов")), Owner(Cp("кузнецов")),
                                   Phone("7777777"), Owner("fygzxjzs"),   Phone("1234567")};
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      while (forms.size() < 40)
        forms.push_back(Owner(Cp("ов"), "", "", SurnameMode::kEnd));  // worth the indexes
    }
    size_t next = 0;
    RunSearches(base_, forms, {},
                [&](size_t k, const SearchOutcome& outcome, const std::vector<int32_t>& results) {
                  ASSERT_EQ(k, next++);
                  SearchRun alone = Search(base_, forms[k]);
                  EXPECT_EQ(results, alone.results) << k;
                  EXPECT_EQ(outcome.kind, alone.outcome.kind) << k;
                  EXPECT_EQ(outcome.found, alone.outcome.found) << k;
                  EXPECT_EQ(outcome.message_id, alone.outcome.message_id) << k;
                });
    EXPECT_EQ(next, forms.size());
    EXPECT_EQ(base_.IndexesReady(), round == 1);
  }
}

// The searches against the plain walks of the store, on a random directory
// large enough for several progress steps, with empty and colliding surnames.
TEST(SearchAgreementTest, MatchesTheWalks) {
  std::mt19937 rng(11);
  ZvonContents c;
  const char* roots[] = {"ab", "ba", "aab", "b", "abab", "bba"};
  for (int i = 0; i < 150; ++i)
    c.surnames.push_back(std::string(roots[i % 6]) + std::string(i % 4, 'a'));
  c.surnames.push_back("");
  c.surnames.push_back(std::string(25, 'a') + "1");  // these two collide
  c.surnames.push_back(std::string(25, 'a') + "2");
  c.first_names = {"x", "y", "z"};
  c.patronymics = {"p", "q"};
  for (int i = 0; i < 5000; ++i) {
    // Some eight-digit numbers: only their low seven digits meet a pattern.
    uint32_t number = 1000000 + rng() % 5000 + (i % 10 == 0 ? 10000000 : 0);
    c.records.push_back({number, uint32_t(rng() % 155), uint32_t(rng() % 4), uint32_t(rng() % 2)});
  }
  std::string bytes = EncodeZvon(c);
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  // Searches take the scans until the indexes are built, then the indexes.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "scans");
    if (indexed) base.BuildIndexes();

    auto walk = [&](int s, int f, int p, std::vector<int32_t>* out) {
      for (int i = base.FindByOwner(s, f, p, -1); i != -1; i = base.FindByOwner(s, f, p, i))
        out->push_back(i);
    };
    for (SurnameMode mode : {SurnameMode::kPart, SurnameMode::kBeginning, SurnameMode::kEnd}) {
      for (const std::string& typed :
           {std::string(), std::string("a"), std::string("ab"), std::string("ba"),
            std::string("aa"), std::string("bab"), std::string(25, 'a')}) {
        for (const char* first : {"", "y", "nobody"}) {
          if (typed.empty() && !*first) continue;  // no name at all: the phone is searched
          std::vector<int32_t> expected;
          int f = *first ? base.FirstNameIndexOf(first) : -1;
          // Which surnames a typed text stands for, stated the other way
          // round from the search: each surname lists the texts it answers
          // to (all its pieces, its beginnings or its ends, empty included).
          for (const std::string& surname : base.Surnames()) {
            std::set<std::string> answers;
            for (size_t from = 0; from <= surname.size(); ++from) {
              for (size_t to = from; to <= surname.size(); ++to) {
                const bool beginning = from == 0, end = to == surname.size();
                if (mode == SurnameMode::kPart || (mode == SurnameMode::kBeginning && beginning) ||
                    (mode == SurnameMode::kEnd && end))
                  answers.insert(surname.substr(from, to - from));
              }
            }
            if (answers.count(typed)) walk(base.SurnameIndexOf(surname), f, -1, &expected);
          }
          SearchRun run = Search(base, Owner(typed, first, "", mode));
          ASSERT_EQ(run.results, expected) << int(mode) << " '" << typed << "' " << first;
        }
      }
    }
    for (const char* text : {"1000???", "10?0?0?", "???????", "1001234", "?00?000", "???1234",
                             "1?0?1?0", "100?1??", "1004999"}) {
      std::vector<uint8_t> pattern;
      for (int j = 0; j < 7; ++j) pattern.push_back(text[j] == '?' ? 255 : text[j] - '0');
      std::vector<int32_t> expected;
      for (int i = base.FindByPattern(pattern.data(), -1); i != -1;
           i = base.FindByPattern(pattern.data(), i))
        expected.push_back(i);
      const bool wildcards = std::string(text).find('?') != std::string::npos;
      if (!wildcards) expected.resize(std::min<size_t>(expected.size(), 1));
      SearchRun run = Search(base, Phone(text));
      ASSERT_EQ(run.results, expected) << text;
      if (!wildcards) continue;
      // Progress as a walk reports it: at each match in a lower fiftieth.
      std::vector<std::tuple<int, int, bool>> progress;
      int step = std::max(base.RecordCount() / 50, 1), last = 50, found = 0;
      for (int32_t index : expected) {
        ++found;
        if (index / step < last) {
          last = index / step;
          progress.emplace_back(found, 50 - last, true);
        }
      }
      progress.emplace_back(found, run.outcome.elapsed_ms, false);
      EXPECT_EQ(run.statuses, progress) << text;
    }
  }
}

// A search without room for its results is refused with a message; the
// program goes on. Run in a fresh process (the test binary started again for
// this test alone: heap that earlier tests freed would otherwise hold the
// results within the limit) under an address-space limit.
TEST(SearchMemoryTest, RunningOutOfMemoryIsAMessage) {
#ifdef ABONIX_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto search_without_room = [] {
    CPhoneBase base;
    {
      ZvonContents contents;
      contents.surnames = {"a"};
      contents.first_names = {"b"};
      contents.patronymics = {"c"};
      contents.records.assign(4000000, ZvonRecord{1234567, 0, 0, 0});
      std::string bytes = EncodeZvon(contents);
      if (!base.LoadFromMemory(bytes.data(), bytes.size()).ok()) _exit(2);
    }
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    // Room for a little, not for sixteen megabytes of results.
    rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4 << 20);
    struct rlimit as = {limit, limit};
    setrlimit(RLIMIT_AS, &as);
    std::vector<int32_t> results = {42};
    SearchOutcome outcome = RunSearch(base, Phone("???????"), {}, &results);
    bool refused = outcome.kind == Kind::kMessage && outcome.out_of_memory &&
                   outcome.message == Utf8ToCp1251(kMsgOutOfMemoryUtf8) && results.empty();
    _exit(refused ? 0 : 1);
  };
  EXPECT_EXIT(search_without_room(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace abonix
