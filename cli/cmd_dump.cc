// zvon dump: a directory as CSV.
#include <cstdio>
#include <string>

#include "cli/cli_common.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli/directory_csv.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"

namespace abonix::cli {

namespace {

constexpr Option kOptions[] = {
    EncodingOption("{choices} (the directory's own bytes)"),
};

}  // namespace

const Command kDumpCommand = {
    .name = "dump",
    .summary = "print a directory as CSV",
    .operands = "FILE",
    .about =
        "Prints the directory as CSV on standard output: the header\n"
        "number,surname,first_name,patronymic, then one line per record in record\n"
        "order, names as stored (empty for none), RFC 4180 quoting, LF line ends.\n"
        "'zvon build' reads it back.\n",
    .options = kOptions,
    .run = RunDump,
};

int RunDump(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "dump";
  Args args;
  // Returns an exit code (0 or more) to stop, such as for help or a usage error, else a negative
  // value.
  int stop = StartDirectoryCommand(kDumpCommand, arguments, &args);
  if (stop >= 0) return stop;
  Encoding encoding;
  if (int code = EncodingOptionValue(kName, args, &encoding); code >= 0) return code;
  // Mapped: every record is read once, in order, and no copy is needed.
  const std::string& path = args.positionals()[0];
  // The guard must exist before Load, so that a file shrinking during the load or the dump still
  // ends with the damaged-file line; it lives until RunDump returns.
  MappedDirectoryGuard guard(path);
  CPhoneBase base;
  // The name lists are asked for here, unlike in find, since every record's names are printed.
  Status status = base.Load(path, MappedLoad(/*name_lists=*/true));
  if (!status.ok()) return PrintLoadError(path, status);
  // DumpCsv passes each block to WriteStdout; on false, StdoutFailed says nothing for a closed
  // pipe and returns 1.
  if (!DumpCsv(base, encoding, WriteStdout)) return StdoutFailed(kName);
  return kExitOk;
}

}  // namespace abonix::cli
