// zvon build: a directory from CSV.
#include <cstdio>
#include <string>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/directory_csv.h"
#include "directory/zvon_writer.h"

namespace abonix::cli {

namespace {

// The options build takes beyond the common ones: the required output path and the encoding the
// CSV text is read in.
constexpr Option kOptions[] = {
    {"--output", "-o", "FILE",
     "the directory file to write (a symbolic link is written through), '-' for standard output",
     true},
    EncodingOption("encoding of the CSV: {choices}"),
};

}  // namespace

// The table the command runner uses for build: its help text, its options and RunBuild as the
// function to call.
const Command kBuildCommand = {
    .name = "build",
    .summary = "make a directory from CSV",
    .operands = "CSV...",
    .about =
        "Makes a version-4 directory from CSV files in the form 'zvon dump' prints:\n"
        "number,surname,first_name,patronymic (the header line is optional), RFC 4180\n"
        "quoting, LF or CR LF line ends; '-' reads standard input. Numbers must be\n"
        "seven digits 1000000-9999999. Names are lower-cased; each distinct name is\n"
        "stored once; an empty name means none. Records keep the order of the input.\n"
        "On the first bad row the build stops with FILE:LINE: REASON and writes\n"
        "nothing; otherwise the output is written to a temporary file and renamed\n"
        "into place.\n",
    .options = kOptions,
    .run = RunBuild,
};

// Checks the arguments, reads and adds every CSV in the order given, encodes the whole directory
// in memory, then writes it in one step, so a bad row in any file leaves the output untouched.
int RunBuild(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "build";
  Args args;
  // StartCommand returns an exit code (0 or more) when the command must stop here, such as after
  // --help or a usage error, and a negative value to go on.
  if (int stop = StartCommand(kBuildCommand, arguments, &args); stop >= 0) return stop;
  auto output = args.Value("--output");
  // An empty value counts as missing, so "-o ''" is a usage error (exit 64), not a write to an
  // empty path.
  if (!output || output->empty()) return UsageError(kName, "the output file (-o FILE) is missing");
  if (args.positionals().empty()) return UsageError(kName, "no CSV file given");
  Encoding encoding;
  // Like StartCommand, a non-negative code means the encoding name was refused and the command
  // ends with it.
  if (int code = EncodingOptionValue(kName, args, &encoding); code >= 0) return code;

  std::string error;
  DirectoryBuilder builder(encoding);
  for (const std::string& path : args.positionals()) {
    std::string text;
    if (!ReadTextInput(path, &text, &error) ||
        !builder.AddCsv(path == "-" ? "<stdin>" : path, text, &error)) {
      PrintError(kName, error);
      return kExitFailure;
    }
  }
  const ZvonContents& contents = builder.contents();
  std::string bytes = EncodeZvon(contents);
  // WriteOutputFile returns -1 once written; any other value is an exit code whose error line it
  // has already printed.
  if (int code = WriteOutputFile(kName, *output, bytes); code >= 0) return code;
  // With the directory on standard output, the summary goes beside it.
  std::fprintf(*output == "-" ? stderr : stdout,
               "%s: %zu records, %zu surnames, %zu first names, %zu patronymics\n", output->c_str(),
               contents.records.size(), contents.surnames.size(), contents.first_names.size(),
               contents.patronymics.size());
  return kExitOk;
}

}  // namespace abonix::cli
