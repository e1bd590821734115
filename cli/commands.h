// The zvon subcommands. Each takes its arguments (after the subcommand's
// name) and returns the process exit code; each Command declares its options.
#ifndef ABONIX_CLI_COMMANDS_H_
#define ABONIX_CLI_COMMANDS_H_

#include <string>
#include <vector>

#include "cli/command.h"

namespace abonix::cli {

int RunGen(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);
int RunDump(const std::vector<std::string>& args);
int RunBuild(const std::vector<std::string>& args);
int RunFind(const std::vector<std::string>& args);

extern const Command kGenCommand;
extern const Command kInfoCommand;
extern const Command kDumpCommand;
extern const Command kBuildCommand;
extern const Command kFindCommand;

}  // namespace abonix::cli

#endif  // ABONIX_CLI_COMMANDS_H_
