// What a zvon command is: its options declared once, as data, from which the
// command line is parsed and the help is printed. The manual page and the
// bash completion in dist/ are checked against that help by a test.
#ifndef ABONIX_CLI_COMMAND_H_
#define ABONIX_CLI_COMMAND_H_

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"

namespace abonix::cli {

// One option a command accepts.
struct Option {
  std::string_view name;             // "--records"
  std::string_view alias = {};       // a short alias ("-o"), or empty
  std::string_view value_name = {};  // what follows it ("N"); empty for a flag
  // The help, wrapped when printed, each of its lines on its own (leading
  // spaces kept); "{choices}" stands for the allowed values, the default
  // marked ("utf-8 (default) or cp1251"). Empty for the second of two flags
  // shown as one ("--yes, --no").
  std::string_view description = {};
  bool required = false;  // shown as such in the usage line; the operands follow those that lead
  std::span<const std::string_view> choices = {};  // the allowed values, when fixed
  std::string_view default_choice = {};
  bool other_usage_only = false;  // left out of the first usage line: it begins the other one

  bool takes_value() const { return !value_name.empty(); }
};

// One subcommand: its name, how it is called and what it does.
struct Command {
  std::string_view name;
  std::string_view summary = {};   // its line in the list of commands
  std::string_view operands = {};  // the arguments after the options ("FILE", "CSV..."), or empty
  // Another way to call it, after "zvon NAME " on a usage line of its own, or empty.
  std::string_view other_usage = {};
  std::string_view about = {};  // the paragraphs after the usage line, each line ended
  std::span<const Option> options = {};
  std::string_view epilogue = {};  // after the options, each line ended, or empty
  int (*run)(const std::vector<std::string>& args) = nullptr;
};

// "-h" / "--help", which every command accepts.
inline constexpr Option kHelpOption{"--help", "-h", "", "show this help"};

// The parsed command line of one command. Options and positional arguments
// may be mixed; "--" ends the options; "--name=value" and "--name value" are
// both accepted; a repeated option keeps its last value.
class Args {
 public:
  // Parses args (without the program and command names). "--help" and "-h"
  // are always accepted. On failure returns false with a one-line reason.
  bool Parse(const std::vector<std::string>& args, std::span<const Option> options,
             std::string* error);
  bool Parse(const std::vector<std::string>& args, std::initializer_list<Option> options,
             std::string* error) {
    return Parse(args, std::span<const Option>(options.begin(), options.size()), error);
  }

  bool Has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  // The option's value, or nullopt when it was not given (or takes none).
  std::optional<std::string> Value(std::string_view name) const;
  bool help() const { return Has(kHelpOption.name); }
  const std::vector<std::string>& positionals() const { return positionals_; }

 private:
  std::map<std::string, std::string> values_;  // long name -> value ("" for flags)
  std::vector<std::string> positionals_;
};

// The allowed values as words: "exact, part, begin or end"; with
// mark_default, the default followed by " (default)".
std::string ChoicesText(const Option& option, bool mark_default = false);

// The usage error for a value outside the option's choices:
// "--mode must be exact, part, begin or end, not 'x'".
int BadChoice(std::string_view command, const Option& option, std::string_view value);

// The --encoding option of a command, with the names of kEncodings; its
// description says "{choices}" where they go. UTF-8 is the default.
constexpr Option EncodingOption(std::string_view description) {
  return {"--encoding", "", "E", description, false, kEncodingChoices, kEncodingChoices[0]};
}

// The encoding the --encoding option asks for, UTF-8 when it is not given.
// Returns -1, or prints the usage error and returns its exit code.
int EncodingOptionValue(std::string_view command, const Args& args, Encoding* encoding);

// The command's help: the usage line, its paragraphs, its options and the
// epilogue.
std::string HelpText(const Command& command);

// The list of commands, one "  NAME   SUMMARY" line each.
std::string CommandList(std::span<const Command* const> commands);

// Parses the arguments of command; prints its help when asked. Returns the
// exit code when the command should stop there, -1 when it goes on.
int StartCommand(const Command& command, const std::vector<std::string>& arguments, Args* args);

// StartCommand for a command that works on one directory file: also checks
// there is exactly one.
int StartDirectoryCommand(const Command& command, const std::vector<std::string>& arguments,
                          Args* args);

}  // namespace abonix::cli

#endif  // ABONIX_CLI_COMMAND_H_
