// zvon find: the viewer's search command on the command line.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "res/about.h"
#include "search/result_rows.h"
#include "search/search_command.h"
#include "search/status_text.h"

namespace abonix::cli {

namespace {

constexpr char kHelp[] =
    "Usage: zvon find FILE [--phone TEXT] [--surname TEXT] [--first TEXT]\n"
    "                 [--patronymic TEXT] [--mode exact|part|begin|end]\n"
    "                 [--yes|--no] [--encoding utf-8|cp1251]\n"
    "\n"
    "Runs the viewer's search over the directory FILE. Any name option puts the\n"
    "form in owner mode with the names as typed (no list selections); otherwise\n"
    "the phone text is searched: seven digits, '?' for any digit.\n"
    "\n"
    "Prints the results text on standard output (one line '%d, %s %s %s' with\n"
    "CR LF per result, names in lower case, in the order found) and then, on\n"
    "standard error, the window title the viewer would show, such as\n"
    "'Zvon (N записей): найдено K (T мс)'.\n"
    "\n"
    "Options:\n"
    "  --phone TEXT       the phone box\n"
    "  --surname TEXT     the surname box (UTF-8, as typed)\n"
    "  --first TEXT       the first-name box\n"
    "  --patronymic TEXT  the patronymic box\n"
    "  --mode M           the search mode: exact (default), part, begin or end of\n"
    "                     the surname\n"
    "  --yes, --no        the answer to the long-search question (a surname of\n"
    "                     two characters or fewer with part, begin or end);\n"
    "                     without either it is asked on a terminal\n"
    "  --encoding E       output encoding: utf-8 (default) or cp1251 (the exact\n"
    "                     bytes the viewer copies)\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit codes: 0 searched (or declined, or the About request), 1 the directory\n"
    "does not load, 2 the search was refused (its message on standard error),\n"
    "3 the long-search question could not be asked, 64 a usage error.\n";

// "exact, part, begin or end".
std::string ModeNames() {
  std::string names;
  for (size_t i = 0; i < kSurnameModes.size(); ++i) {
    if (i > 0) names += i + 1 == kSurnameModes.size() ? " or " : ", ";
    names += kSurnameModes[i].cli_name;
  }
  return names;
}

void PrintUtf8Line(std::string_view cp1251) {
  std::string line = Cp1251ToUtf8(cp1251) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// A message of the viewer's (Windows-1251, maybe several lines) as error
// lines of this command.
void PrintMessageLines(std::string_view cp1251) {
  std::string_view rest = cp1251;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    PrintError("find", Cp1251ToUtf8(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

// Asks the question on the terminal; true for yes.
bool AskOnTerminal(const std::string& question) {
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

}  // namespace

int RunFind(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "find";
  Args args;
  int stop = StartDirectoryCommand(kName, kHelp, arguments,
                                   {{"--phone", "", true},
                                    {"--surname", "", true},
                                    {"--first", "", true},
                                    {"--patronymic", "", true},
                                    {"--mode", "", true},
                                    {"--yes", "", false},
                                    {"--no", "", false},
                                    {"--encoding", "", true}},
                                   &args);
  if (stop >= 0) return stop;
  if (args.Has("--yes") && args.Has("--no")) return UsageError(kName, "--yes and --no together");
  Encoding encoding = Encoding::kUtf8;
  if (auto text = args.Value("--encoding"); text && !ParseEncoding(*text, &encoding)) {
    return UsageError(kName, "--encoding must be utf-8 or cp1251, not '" + *text + "'");
  }
  SearchForm form;
  if (auto text = args.Value("--mode")) {
    std::optional<SurnameMode> mode = SurnameModeNamed(*text);
    if (!mode) return UsageError(kName, "--mode must be " + ModeNames() + ", not '" + *text + "'");
    form.surname_mode = *mode;
  }
  // Characters that Windows-1251 lacks never turn into '?', a wildcard: such
  // a phone text is no number, such a name names nothing.
  std::string unused_reason;
  form.phone_foreign =
      !Utf8ToCp1251Strict(args.Value("--phone").value_or(""), &form.phone, &unused_reason);
  NameBoxState* boxes[] = {&form.surname, &form.first_name, &form.patronymic};
  const char* names[] = {"--surname", "--first", "--patronymic"};
  for (int i = 0; i < 3; ++i) {
    if (auto text = args.Value(names[i])) {
      boxes[i]->foreign = !Utf8ToCp1251Strict(*text, &boxes[i]->text, &unused_reason);
      if (boxes[i]->foreign) boxes[i]->text = Utf8ToCp1251(*text);
      form.owner_mode = true;
    }
  }

  CPhoneBase base;
  Status status = base.Load(args.positionals()[0]);
  if (!status.ok()) return PrintLoadError(args.positionals()[0], status);

  bool unanswered = false;
  std::string question;
  SearchCallbacks callbacks;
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
  const std::string base_title = BaseTitle("Zvon", base.RecordCount());

  switch (outcome.kind) {
    case SearchOutcome::Kind::kResults: {
      // In slices, so that ten million results need no gigabyte of text.
      constexpr size_t kSlice = 1 << 16;
      bool written = true;
      std::vector<int32_t> slice;
      for (size_t i = 0; i < results.size() && written; i += kSlice) {
        slice.assign(results.begin() + i, results.begin() + std::min(results.size(), i + kSlice));
        written = WriteStdout(FromCp1251(ResultsText(base, slice), encoding));
      }
      if (!written || !FinishStdout()) return StdoutFailed(kName);
      PrintUtf8Line(StatusText(base_title, outcome.found, outcome.elapsed_ms, false));
      return kExitOk;
    }
    case SearchOutcome::Kind::kMessage:
      PrintMessageLines(outcome.message);
      return kExitSearchRefused;
    case SearchOutcome::Kind::kAbout:
      for (const AboutLine& line : kAboutLines) WriteStdout(std::string(line.text) + "\n");
      return kExitOk;
    case SearchOutcome::Kind::kDeclined:
      if (unanswered) {
        PrintMessageLines(question);
        PrintError(kName, "the question needs an answer: --yes or --no");
        return kExitUnanswered;
      }
      // Nothing searched: the title keeps the idle form the owner search set.
      PrintUtf8Line(StatusText(base_title, -1, -1, false));
      return kExitOk;
  }
  return kExitOk;
}

}  // namespace abonix::cli
