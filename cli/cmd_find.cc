// zvon find: the viewer's search command on the command line.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "res/about.h"
#include "search/result_rows.h"
#include "search/search_command.h"
#include "search/status_text.h"

namespace abonix::cli {

namespace {

// The answer to the About request: the About text's title lines, each after prefix.
std::string AboutAnswer(const std::string& prefix) {
  // With prefix "12\t", each title line comes out as "12\t" followed by the line and "\n"; with an
  // empty prefix, just the lines.
  std::string text;
  for (int i = 0; i < kAboutTitleLines; ++i) text += prefix + kAboutLines[i].text + "\n";
  return text;
}

// The names --mode takes, in the order of the search-mode box.
constexpr auto kModeNames = [] {
  // Built at compile time from kSurnameModes, so the names keep that table's order and its first
  // entry becomes the default below.
  std::array<std::string_view, kSurnameModes.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kSurnameModes[i].cli_name;
  return names;
}();

// Kept apart from kOptions so that BadChoice can list the accepted mode names when --mode gets an
// unknown one.
constexpr Option kModeOption = {
    .name = "--mode",
    .value_name = "M",
    .description = "the search mode: {choices} of the surname",
    .choices = kModeNames,
    .default_choice = kModeNames[0],
};

// --no has no help text of its own; --batch is shown only in the other usage line, since it
// replaces the four box options.
constexpr Option kOptions[] = {
    {"--phone", "", "TEXT", "the phone box"},
    {"--surname", "", "TEXT", "the surname box (UTF-8, as typed)"},
    {"--first", "", "TEXT", "the first-name box"},
    {"--patronymic", "", "TEXT", "the patronymic box"},
    kModeOption,
    {"--yes", "", "",
     "the answer to the long-search question (a surname of two characters or fewer with part, "
     "begin or end); without either it is asked on a terminal"},
    {"--no", "", ""},  // shown with --yes
    EncodingOption("output encoding: {choices} (the exact bytes the viewer copies)"),
    {.name = "--batch",
     .value_name = "QUERIES",
     .description =
         "many searches in one run, one per line of the file QUERIES ('-' for standard input), "
         "UTF-8:\n"
         "  2868207              a phone number or a pattern\n"
         "  иванов|иван|иванович  surname|first name|patronymic,\n"
         "                       any of them empty, searched in\n"
         "                       --mode; missing fields are empty\n"
         "Empty lines and lines starting with '#' are skipped. Every result line starts with the "
         "number of its query's line and a tab. A refused line gets 'zvon find: line N: message' "
         "on standard error and the other lines are still answered. Without --yes or --no the "
         "long-search question refuses its line.",
     .other_usage_only = true},
};

// Used for the window title: converted to UTF-8 and written to standard error with no "zvon find:"
// prefix.
void PrintUtf8Line(std::string_view cp1251) {
  std::string line = Cp1251ToUtf8(cp1251) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// A message of the viewer's (Windows-1251, maybe several lines) as error
// lines of this command.
void PrintMessageLines(std::string_view cp1251) {
  // Each piece between '\n' becomes one error line; "a\nb" gives two lines, a trailing '\n' adds
  // no empty line, and an empty message prints nothing.
  std::string_view rest = cp1251;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    PrintError("find", Cp1251ToUtf8(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

// Asks the question on the terminal; true for yes.
bool AskOnTerminal(const std::string& question) {
  // Any answer not in the lists asks again; the words are compared exactly, so "YES" or "Да" ask
  // again, and the end of standard input counts as no.
  std::string prompt = Cp1251ToUtf8(question) + " [y/n] ";
  while (true) {
    std::fwrite(prompt.data(), 1, prompt.size(), stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "д" || answer == "да") {
      return true;
    }
    if (answer == "n" || answer == "N" || answer == "no" || answer == "н" || answer == "нет") {
      return false;
    }
  }
}

// Writes the results text of results to standard output, each line after
// prefix; false on a write error.
bool WriteResults(const CPhoneBase& base, const std::vector<int32_t>& results, Encoding encoding,
                  std::string_view prefix) {
  // The results go out block by block through WriteStdout, which keeps failing after its first
  // error, so one failed block makes the whole call return false.
  return WriteResultsText(base, results.data(), results.size(), encoding == Encoding::kUtf8, prefix,
                          [](std::string_view block) { return WriteStdout(block); });
}

// Characters that Windows-1251 lacks never turn into '?', a wildcard: such
// a phone text is no number, such a name names nothing.
void SetPhone(std::string_view utf8, SearchForm* form) {
  std::string unused_reason;
  // The reason is thrown away: only whether the conversion failed matters, and it marks the phone
  // text as foreign.
  form->phone_foreign = !Utf8ToCp1251Strict(utf8, &form->phone, &unused_reason);
}

void SetName(std::string_view utf8, NameBoxState* box) {
  std::string unused_reason;
  // A name with a character outside Windows-1251 is marked foreign, and its text is converted
  // again with the lenient converter.
  box->foreign = !Utf8ToCp1251Strict(utf8, &box->text, &unused_reason);
  if (box->foreign) box->text = Utf8ToCp1251(utf8);
}

// One query of a batch: the form and the line it came from.
struct BatchQuery {
  // The 1-based line of the batch file, counting skipped empty and '#' lines, so result prefixes
  // and error lines point at the file as written.
  size_t line;
  SearchForm form;
};

// The queries of a batch file (UTF-8, one a line; see the help).
std::vector<BatchQuery> ParseBatch(const std::string& text, SurnameMode mode) {
  std::vector<BatchQuery> queries;
  size_t line_number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // Past the end for the last line without '\n', which ends the loop after that line is handled.
    at = end + 1;
    ++line_number;
    // Strips the CR of CR LF line ends before the empty and '#' checks, so "\r" alone counts as an
    // empty line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    BatchQuery query;
    query.line = line_number;
    query.form.surname_mode = mode;
    // A line without '|' is a phone query; any '|' makes it an owner search in the mode of --mode.
    if (line.find('|') == std::string_view::npos) {
      SetPhone(line, &query.form);
    } else {
      query.form.owner_mode = true;
      NameBoxState* boxes[] = {&query.form.surname, &query.form.first_name, &query.form.patronymic};
      // Fields are taken left to right: "иванов|иван" leaves the patronymic empty, and in
      // "a|b|c|d" the part after the third '|' is dropped.
      for (NameBoxState* box : boxes) {
        const size_t bar = line.find('|');
        SetName(line.substr(0, bar), box);
        line = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
      }
    }
    queries.push_back(std::move(query));
  }
  return queries;
}

int RunBatch(const CPhoneBase& base, const std::vector<BatchQuery>& queries, const Args& args,
             Encoding encoding) {
  constexpr const char* kName = "find";
  bool refused = false, unanswered = false, written = true;
  std::string question;
  SearchCallbacks callbacks;
  // With --yes, every long search goes ahead; otherwise the question is kept for the kDeclined
  // case and the search is declined, so --no changes only whether the decline is reported.
  callbacks.confirm = [&](const std::string& text) {
    if (args.Has("--yes")) return true;
    question = text;
    return false;
  };
  std::vector<SearchForm> forms;
  forms.reserve(queries.size());
  for (const BatchQuery& query : queries) forms.push_back(query.form);
  // The index k points into forms, which was built in the order of queries, so queries[k] gives
  // the line of the outcome being reported.
  RunSearches(base, forms, callbacks,
              [&](size_t k, const SearchOutcome& outcome, const std::vector<int32_t>& results) {
                const std::string where = "line " + std::to_string(queries[k].line) + ": ";
                const std::string prefix = std::to_string(queries[k].line) + "\t";
                switch (outcome.kind) {
                  case SearchOutcome::Kind::kResults:
                    // Once a write has failed, the && skips the writes of all later results.
                    written = written && WriteResults(base, results, encoding, prefix);
                    break;
                  case SearchOutcome::Kind::kMessage:
                    refused = true;
                    PrintError(kName, where + Cp1251ToUtf8(outcome.message));
                    break;
                  case SearchOutcome::Kind::kAbout:
                    written = written && WriteStdout(AboutAnswer(prefix));
                    break;
                  case SearchOutcome::Kind::kDeclined:
                    if (!args.Has("--no")) {
                      unanswered = true;
                      PrintError(kName, where + Cp1251ToUtf8(question) +
                                            " (the question needs an answer: --yes or --no)");
                    }
                    break;
                }
              });
  // Any failed write, a closed pipe included, prints this one fixed line and exits 1, ahead of any
  // refused or unanswered lines.
  if (!written || !FinishStdout()) {
    PrintError(kName, "cannot write to standard output");
    return kExitFailure;
  }
  // One refused line and one unanswered line give 2: a refusal outranks an unanswered question.
  if (refused) return kExitSearchRefused;
  return unanswered ? kExitUnanswered : kExitOk;
}

}  // namespace

// The table the command runner uses for find, with a second usage line for the --batch form.
const Command kFindCommand = {
    .name = "find",
    .summary = "search a directory as the viewer does",
    .operands = "FILE",
    .other_usage = "FILE --batch QUERIES|- [--mode M] [--yes|--no] [--encoding E]",
    .about =
        "Runs the viewer's search over the directory FILE. Any name option puts the\n"
        "form in owner mode with the names as typed (no list selections); otherwise\n"
        "the phone text is searched: seven digits, '?' for any digit.\n"
        "\n"
        "Prints the results text on standard output (one line '%d, %s %s %s' with\n"
        "CR LF per result, names in lower case, in the order found) and then, on\n"
        "standard error, the window title the viewer would show, such as\n"
        "'Zvon (N записей): найдено K (T мс)'.\n",
    .options = kOptions,
    .epilogue =
        "Exit codes: 0 searched (or declined, or the About request), 1 the directory\n"
        "does not load, 2 the search was refused (its message on standard error),\n"
        "3 the long-search question could not be asked, 64 a usage error. With\n"
        "--batch: 2 when any line was refused, else 3 when any question went\n"
        "unanswered.\n",
    .run = RunFind,
};

// All the arguments are checked before the directory loads, and the batch file is read only after
// the directory has loaded.
int RunFind(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "find";
  Args args;
  int stop = StartDirectoryCommand(kFindCommand, arguments, &args);
  if (stop >= 0) return stop;
  if (args.Has("--yes") && args.Has("--no")) return UsageError(kName, "--yes and --no together");
  Encoding encoding;
  if (int code = EncodingOptionValue(kName, args, &encoding); code >= 0) return code;
  SearchForm form;
  // Without --mode, the form keeps its own default mode; an unknown name ends with BadChoice and
  // its list of mode names.
  if (auto text = args.Value("--mode")) {
    std::optional<SurnameMode> mode = SurnameModeNamed(*text);
    if (!mode) return BadChoice(kName, kModeOption, *text);
    form.surname_mode = *mode;
  }
  // --mode, --encoding and --yes or --no still apply in batch mode; the mode reaches ParseBatch
  // through form.surname_mode.
  if (args.Has("--batch")) {
    for (const char* option : {"--phone", "--surname", "--first", "--patronymic"}) {
      if (args.Has(option))
        return UsageError(kName, std::string("--batch and ") + option + " together");
    }
  }
  // The phone box is always set, empty when --phone is absent.
  SetPhone(args.Value("--phone").value_or(""), &form);
  NameBoxState* boxes[] = {&form.surname, &form.first_name, &form.patronymic};
  const char* names[] = {"--surname", "--first", "--patronymic"};
  for (int i = 0; i < 3; ++i) {
    // A name option that is given, even with an empty value, turns on owner mode.
    if (auto text = args.Value(names[i])) {
      SetName(*text, boxes[i]);
      form.owner_mode = true;
    }
  }

  // The directory is mapped, not read: a search looks at a few of its pages
  // or passes over its records once. The names stay where they lie.
  const std::string& path = args.positionals()[0];
  MappedDirectoryGuard guard(path);
  CPhoneBase base;
  Status status = base.Load(path, MappedLoad(/*name_lists=*/false));
  if (!status.ok()) return PrintLoadError(path, status);
  if (auto batch = args.Value("--batch")) {
    // Read once the directory is in: a directory that does not load is
    // reported without waiting for queries that a pipe brings slowly.
    std::string batch_text, error;
    if (!ReadTextInput(*batch, &batch_text, &error)) {
      PrintError(kName, error);
      return kExitFailure;
    }
    return RunBatch(base, ParseBatch(batch_text, form.surname_mode), args, encoding);
  }

  bool unanswered = false;
  std::string question;
  SearchCallbacks callbacks;
  // Order: --yes, then --no, then a prompt when both standard input (for the answer) and standard
  // error (for the prompt) are terminals; otherwise the question is kept and the command exits 3.
  callbacks.confirm = [&](const std::string& text) {
    if (args.Has("--yes")) return true;
    if (args.Has("--no")) return false;
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) return AskOnTerminal(text);
    unanswered = true;
    question = text;
    return false;
  };
  std::vector<int32_t> results;
  SearchOutcome outcome = RunSearch(base, form, callbacks, &results);
  // The title's first part, from the record count; StatusText completes it for each outcome below.
  const std::string base_title = BaseTitle("Zvon", base.RecordCount());

  switch (outcome.kind) {
    case SearchOutcome::Kind::kResults: {
      // Written in blocks as it is made: ten million results need no
      // gigabyte of text.
      const bool written = WriteResults(base, results, encoding, {});
      // A write failure ends the command before the title is printed; StatusText stays quiet for a
      // closed pipe.
      if (!written || !FinishStdout()) return StdoutFailed(kName);
      // The title goes to standard error after all the results, so standard output carries only
      // the results text.
      PrintUtf8Line(StatusText(base_title, outcome.found, outcome.elapsed_ms, false));
      return kExitOk;
    }
    case SearchOutcome::Kind::kMessage:
      PrintMessageLines(outcome.message);
      return kExitSearchRefused;
    case SearchOutcome::Kind::kAbout:
      // The About title lines are printed without a prefix, and the command exits 0.
      WriteStdout(AboutAnswer(""));
      return kExitOk;
    case SearchOutcome::Kind::kDeclined:
      // Set only when no answer source was available; a "no" from the terminal or --no arrives
      // here with it false.
      if (unanswered) {
        PrintMessageLines(question);
        PrintError(kName, "the question needs an answer: --yes or --no");
        return kExitUnanswered;
      }
      // Nothing searched: the title keeps the idle form the owner search set.
      PrintUtf8Line(StatusText(base_title, -1, -1, false));
      return kExitOk;
  }
  // Reached only for an outcome kind outside the four cases above.
  return kExitOk;
}

}  // namespace abonix::cli
