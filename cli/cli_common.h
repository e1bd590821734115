// Helpers shared by the zvon subcommands: option parsing, the output
// encodings, whole-file reading and the program's exit codes. Nothing here
// belongs in the core.
#ifndef ABONIX_CLI_CLI_COMMON_H_
#define ABONIX_CLI_CLI_COMMON_H_

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/status.h"

namespace abonix::cli {

// Exit codes of every subcommand. find adds 2 (search refused) and 3 (the
// long-search question could not be asked).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitSearchRefused = 2;
inline constexpr int kExitUnanswered = 3;
inline constexpr int kExitUsage = 64;  // sysexits.h EX_USAGE

// One option a subcommand accepts: its long name ("--records"), an optional
// short alias ("-o") and whether a value follows it.
struct OptionDef {
  std::string_view name;
  std::string_view alias;
  bool takes_value = false;
};

// The parsed command line of one subcommand. Options and positional arguments
// may be mixed; "--" ends the options; "--name=value" and "--name value" are
// both accepted; a repeated option keeps its last value.
class Args {
 public:
  // Parses args (without the program and subcommand names). "--help" and
  // "-h" are always accepted. On failure returns false with a one-line reason.
  bool Parse(const std::vector<std::string>& args, std::initializer_list<OptionDef> options,
             std::string* error);

  bool Has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  // The option's value, or nullopt when it was not given (or takes none).
  std::optional<std::string> Value(std::string_view name) const;
  bool help() const { return Has("--help"); }
  const std::vector<std::string>& positionals() const { return positionals_; }

 private:
  std::map<std::string, std::string> values_;  // long name -> value ("" for flags)
  std::vector<std::string> positionals_;
};

// The text encoding of the tool's own input or output.
enum class Encoding { kUtf8, kCp1251 };

// Parses "utf-8" / "utf8" / "cp1251" / "windows-1251" (any case).
bool ParseEncoding(std::string_view text, Encoding* encoding);

// Windows-1251 text in the requested output encoding.
std::string FromCp1251(std::string_view text, Encoding encoding);

// Strict UTF-8 to Windows-1251. U+FFFD becomes 0x98 (the unassigned byte it
// stands for), so that a UTF-8 dump builds back to the same bytes. Fails with
// a short reason on malformed UTF-8 or a character without a Windows-1251 form.
bool Utf8ToCp1251Strict(std::string_view text, std::string* out, std::string* reason);

// Parses a whole decimal number in [min, max].
bool ParseUint(std::string_view text, uint64_t min, uint64_t max, uint64_t* value);

// Reads a whole text file; "-" reads standard input. On failure returns false
// with one line: "cannot read PATH: reason" (a folder, a read error, more
// than memory holds), "PATH: the file is UTF-16; ...", or "PATH:LINE: a zero
// byte ..." (no text holds one: an endless /dev/zero stops at once).
bool ReadTextInput(const std::string& path, std::string* bytes, std::string* error);

// Writes bytes to standard output; false on a write error (and after one).
bool WriteStdout(std::string_view bytes);
// Flushes standard output; false when anything written earlier failed.
bool FinishStdout();
// After WriteStdout or FinishStdout failed: prints "zvon COMMAND: standard
// output: reason", except for a closed pipe, which ends the command quietly;
// returns kExitFailure.
int StdoutFailed(std::string_view command);

// Writes a made file to path, through the atomic writer, or to standard
// output when path is "-". Returns -1 when written, else prints the one error
// line and returns the exit code.
int WriteOutputFile(std::string_view command, const std::string& path, std::string_view bytes);

// A directory that did not load: prints "zvon: PATH: REASON", the system's
// reason when there is one ("No such file or directory"), else the loader's
// message on one line; returns kExitFailure.
int PrintLoadError(const std::string& path, const Status& status);

// Prints "zvon <command>: <message>" and a line end on standard error.
void PrintError(std::string_view command, std::string_view message);

// The usage error: the reason and a hint to --help, exit code kExitUsage.
int UsageError(std::string_view command, std::string_view reason);

// The start of a command that works on one directory file: parses arguments,
// prints help when asked, and checks there is exactly one file. Returns the
// exit code when the command should stop there, -1 when it goes on.
int StartDirectoryCommand(std::string_view command, const char* help,
                          const std::vector<std::string>& arguments,
                          std::initializer_list<OptionDef> options, Args* args);

}  // namespace abonix::cli

#endif  // ABONIX_CLI_CLI_COMMON_H_
