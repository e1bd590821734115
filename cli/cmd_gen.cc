// zvon gen: a synthetic directory.
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/generator.h"
#include "directory/zvon_writer.h"

namespace abonix::cli {

namespace {

// The trailing true makes --output required, so the usage line shows it by its alias as "-o FILE"
// while the three other options appear in brackets.
constexpr Option kOptions[] = {
    {"--records", "", "N", "number of records, 0-200000000 (default 1000000)"},
    {"--seed", "", "S", "random seed, a whole number (default 1)"},
    {"--surnames", "", "N",
     "aim for about N distinct surnames, 1-900000, drawn with a long tail: a few very common, "
     "most met once or a few times (default: the standard mix, about 220000 at 10000000 "
     "records)"},
    {"--output", "-o", "FILE",
     "the file to write (replaced atomically; a symbolic link is written through), '-' for "
     "standard output",
     true},
};

}  // namespace

const Command kGenCommand = {
    .name = "gen",
    .summary = "write a synthetic directory with realistic Russian names",
    .about =
        "Writes a synthetic version-4 directory: realistic Russian names in\n"
        "Windows-1251 lower case (male and female surnames, first names, patronymics\n"
        "matching the gender, Zipf-like frequencies), seven-digit numbers\n"
        "1000000-9999999 with a few reused, and a few records without a surname,\n"
        "first name or patronymic. The same options always give the same file.\n"
        "\n"
        "With --surnames N the surnames follow a law with a heavier head and a longer\n"
        "tail, like a national directory's: the commonest has about 1.6 % of the\n"
        "records, and near what the records can carry (240000 at 10000000 records)\n"
        "over 40 % of the surnames occur once. A warning says when N is out of reach.\n",
    .options = kOptions,
    .run = RunGen,
};

// Validates every option before any work is done, warns when the surname figure cannot be met,
// then generates, encodes and writes the directory. Usage errors and a failed write return their
// own exit codes.
int RunGen(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "gen";
  Args args;
  // A non-negative result means stop with that exit code: the help was printed or the arguments
  // did not parse. -1 means go on.
  if (int stop = StartCommand(kGenCommand, arguments, &args); stop >= 0) return stop;
  if (!args.positionals().empty()) {
    return UsageError(kName, "unexpected argument '" + args.positionals()[0] + "'");
  }
  // An option that is not given keeps its default from GeneratorOptions.
  GeneratorOptions options;
  uint64_t value;
  if (auto text = args.Value("--records")) {
    if (!ParseUint(*text, 0, kMaxGeneratedRecords, &value)) {
      return UsageError(kName, "--records must be a whole number 0-" +
                                   std::to_string(kMaxGeneratedRecords) + ", not '" + *text + "'");
    }
    // Narrowing to 32 bits relies on kMaxGeneratedRecords fitting in uint32_t.
    options.records = uint32_t(value);
  }
  if (auto text = args.Value("--seed")) {
    if (!ParseUint(*text, 0, UINT64_MAX, &value)) {
      return UsageError(kName, "--seed must be a whole number, not '" + *text + "'");
    }
    options.seed = value;
  }
  if (auto text = args.Value("--surnames")) {
    // The lower bound of 1 keeps 0 free to mean "not asked". The check below uses 0 to choose the
    // standard mix.
    if (!ParseUint(*text, 1, kMaxAskedSurnames, &value)) {
      return UsageError(kName, "--surnames must be a whole number 1-" +
                                   std::to_string(kMaxAskedSurnames) + ", not '" + *text + "'");
    }
    options.surnames = uint32_t(value);
  }
  auto output = args.Value("--output");
  // "--output=" with nothing after the sign is an empty value and counts as missing too.
  if (!output || output->empty()) return UsageError(kName, "the output file (-o FILE) is missing");

  if (options.surnames != 0) {
    // Too many for the records (or for the tail's forms), or too few for its
    // head: the file is still written, as near the figure as the law comes.
    const double expected = ExpectedSurnames(options);
    // The tolerance is 5 % plus 2. Asking 240000 allows 12002: an expectation of 230000 passes,
    // while 220000 warns. The +2 keeps tiny figures quiet, so asking 1 still passes an expectation
    // of 3.
    if (std::abs(expected - options.surnames) > 0.05 * options.surnames + 2) {
      PrintError(kName, "warning: --surnames " + std::to_string(options.surnames) +
                            " is out of reach at " + std::to_string(options.records) +
                            " records; expect about " + std::to_string(std::lround(expected)) +
                            " distinct surnames");
    }
  }
  // A warning never stops the command; the directory is generated anyway.
  ZvonContents contents = GenerateDirectory(options);
  std::string bytes = EncodeZvon(contents);
  // As with StartCommand, a non-negative result is the exit code of a failed write.
  if (int code = WriteOutputFile(kName, *output, bytes); code >= 0) return code;
  // With the directory on standard output, the summary goes beside it.
  std::fprintf(*output == "-" ? stderr : stdout,
               "%s: %zu records, %zu surnames, %zu first names, %zu patronymics, %zu bytes\n",
               output->c_str(), contents.records.size(), contents.surnames.size(),
               contents.first_names.size(), contents.patronymics.size(), bytes.size());
  return kExitOk;
}

}  // namespace abonix::cli
