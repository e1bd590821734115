// zvon: make, check, convert and search directory files (users.Zvon).
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "res/version.h"

namespace {

constexpr char kUsage[] =
    "Usage: zvon COMMAND [OPTIONS]\n"
    "\n"
    "Make, check, convert and search Abonix directory files (users.Zvon).\n"
    "\n"
    "Commands:\n"
    "  gen    write a synthetic directory with realistic Russian names\n"
    "  info   show counts and check a directory for inconsistencies\n"
    "  dump   print a directory as CSV\n"
    "  build  make a directory from CSV\n"
    "  find   search a directory as the viewer does\n"
    "\n"
    "Run 'zvon COMMAND --help' for a command's options.\n"
    "\n"
    "Exit codes: 0 success, 1 failure (a file that does not load, bad CSV,\n"
    "an I/O error), 2 and 3 see 'zvon find --help', 64 a usage error.\n";

struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>& args);
};

constexpr Command kCommands[] = {
    {"gen", abonix::cli::RunGen},   {"info", abonix::cli::RunInfo},
    {"dump", abonix::cli::RunDump}, {"build", abonix::cli::RunBuild},
    {"find", abonix::cli::RunFind},
};

}  // namespace

int main(int argc, char** argv) {
  using namespace abonix::cli;
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    WriteStdout(kUsage);
    return FinishStdout() ? kExitOk : StdoutFailed("");
  }
  if (name == "--version") {
    WriteStdout("zvon (Abonix) " ABONIX_VERSION "\n");
    return FinishStdout() ? kExitOk : StdoutFailed("");
  }
  for (const Command& command : kCommands) {
    if (command.name == name) {
      std::vector<std::string> args(argv + 2, argv + argc);
      int code;
      try {
        code = command.run(args);
      } catch (const std::bad_alloc&) {
        PrintError(command.name, "out of memory");
        return kExitFailure;
      }
      // A command that failed has said why; one that succeeded must still
      // have got everything it printed out.
      if (!FinishStdout() && code == kExitOk) return StdoutFailed(command.name);
      return code;
    }
  }
  PrintError("", "unknown command '" + std::string(name) + "' (see zvon --help)");
  return kExitUsage;
}
