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

// In the order of the top-level help.
constexpr const abonix::cli::Command* kCommands[] = {
    &abonix::cli::kGenCommand,   &abonix::cli::kInfoCommand, &abonix::cli::kDumpCommand,
    &abonix::cli::kBuildCommand, &abonix::cli::kFindCommand,
};

std::string Usage() {
  return "Usage: zvon COMMAND [OPTIONS]\n"
         "\n"
         "Make, check, convert and search Abonix directory files (users.Zvon).\n"
         "\n"
         "Commands:\n" +
         abonix::cli::CommandList(kCommands) +
         "\n"
         "Run 'zvon COMMAND --help' or 'zvon help COMMAND' for a command's options.\n"
         "\n"
         "Exit codes: 0 success, 1 failure (a file that does not load, bad CSV,\n"
         "an I/O error), 2 and 3 see 'zvon find --help', 64 a usage error.\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace abonix::cli;
  if (argc < 2) {
    std::fputs(Usage().c_str(), stderr);
    return kExitUsage;
  }
  std::string_view name = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (name == "help" && argc > 2) {
    // "zvon help COMMAND" is "zvon COMMAND --help".
    name = argv[2];
    args = {std::string(kHelpOption.name)};
  } else if (name == kHelpOption.name || name == kHelpOption.alias || name == "help") {
    WriteStdout(Usage());
    return FinishStdout() ? kExitOk : StdoutFailed("");
  }
  if (name == "--version") {
    WriteStdout("zvon (Abonix) " ABONIX_VERSION "\n");
    return FinishStdout() ? kExitOk : StdoutFailed("");
  }
  for (const Command* command : kCommands) {
    if (command->name == name) {
      int code;
      try {
        code = command->run(args);
      } catch (const std::bad_alloc&) {
        PrintError(command->name, "out of memory");
        return kExitFailure;
      }
      // A command that failed has said why; one that succeeded must still
      // have got everything it printed out.
      if (!FinishStdout() && code == kExitOk) return StdoutFailed(command->name);
      return code;
    }
  }
  PrintError("", "unknown command '" + std::string(name) + "' (see zvon --help)");
  return kExitUsage;
}
