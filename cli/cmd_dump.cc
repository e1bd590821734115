// zvon dump: a directory as CSV.
#include <cstdio>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/directory_csv.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"

namespace abonix::cli {

namespace {

constexpr char kHelp[] =
    "Usage: zvon dump FILE [--encoding utf-8|cp1251]\n"
    "\n"
    "Prints the directory as CSV on standard output: the header\n"
    "number,surname,first_name,patronymic, then one line per record in record\n"
    "order, names as stored (empty for none), RFC 4180 quoting, LF line ends.\n"
    "'zvon build' reads it back.\n"
    "\n"
    "Options:\n"
    "  --encoding E   utf-8 (default) or cp1251 (the directory's own bytes)\n"
    "  -h, --help     show this help\n";

}  // namespace

int RunDump(const std::vector<std::string>& arguments) {
  constexpr const char* kName = "dump";
  Args args;
  int stop = StartDirectoryCommand(kName, kHelp, arguments, {{"--encoding", "", true}}, &args);
  if (stop >= 0) return stop;
  Encoding encoding = Encoding::kUtf8;
  if (auto text = args.Value("--encoding"); text && !ParseEncoding(*text, &encoding)) {
    return UsageError(kName, "--encoding must be utf-8 or cp1251, not '" + *text + "'");
  }
  CPhoneBase base;
  Status status = base.Load(args.positionals()[0]);
  if (!status.ok()) return PrintLoadError(args.positionals()[0], status);
  if (!DumpCsv(base, encoding, WriteStdout)) return StdoutFailed(kName);
  return kExitOk;
}

}  // namespace abonix::cli
