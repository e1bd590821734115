// Helpers shared by the zvon subcommands: the output encodings, whole-file
// reading, error lines and the program's exit codes. Nothing here belongs in
// the core.
#ifndef ABONIX_CLI_CLI_COMMON_H_
#define ABONIX_CLI_CLI_COMMON_H_

#include <signal.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "directory/phone_base.h"
#include "directory/status.h"

namespace abonix::cli {

// Exit codes of every subcommand. find adds 2 (search refused) and 3 (the
// long-search question could not be asked).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitSearchRefused = 2;
inline constexpr int kExitUnanswered = 3;
inline constexpr int kExitUsage = 64;  // sysexits.h EX_USAGE

// The text encoding of the tool's own input or output.
enum class Encoding { kUtf8, kCp1251 };

// Every encoding by its names: the first is the one shown, the others are
// accepted too (in any letter case).
struct EncodingNames {
  Encoding encoding;
  std::string_view name;
  std::array<std::string_view, 2> other_names;
};
inline constexpr EncodingNames kEncodings[] = {
    {Encoding::kUtf8, "utf-8", {"utf8"}},
    {Encoding::kCp1251, "cp1251", {"windows-1251", "cp-1251"}},
};
// The names shown: "utf-8", "cp1251".
inline constexpr auto kEncodingChoices = [] {
  std::array<std::string_view, std::size(kEncodings)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kEncodings[i].name;
  return names;
}();

// Parses any name of an encoding (any case).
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
// That line, with its line end.
std::string LoadErrorLine(const std::string& path, const Status& status);

// A directory loaded from a mapped file (LoadOptions::map) reads the file
// where it lies, so the file shrinking under it ends the process with SIGBUS
// at the first page touched past its new end. While a guard lives, that
// signal instead prints the load error of a damaged file for path, as
// PrintLoadError would, and exits with kExitFailure: the same outcome as the
// load of a file cut short. Made before the load, kept while the directory
// is in use; one at a time.
class MappedDirectoryGuard {
 public:
  explicit MappedDirectoryGuard(const std::string& path);
  ~MappedDirectoryGuard();
  MappedDirectoryGuard(const MappedDirectoryGuard&) = delete;
  MappedDirectoryGuard& operator=(const MappedDirectoryGuard&) = delete;

 private:
  std::string line_;
  struct sigaction previous_ = {};
};

// The load options of a command that looks at the directory once and ends:
// mapped, with or without the name lists. Use with a MappedDirectoryGuard.
LoadOptions MappedLoad(bool name_lists);

// Prints "zvon <command>: <message>" and a line end on standard error.
void PrintError(std::string_view command, std::string_view message);

// The usage error: the reason and a hint to --help, exit code kExitUsage.
int UsageError(std::string_view command, std::string_view reason);

}  // namespace abonix::cli

#endif  // ABONIX_CLI_CLI_COMMON_H_
