#include "cli/cli_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <stdexcept>

#include "directory/atomic_file.h"
#include "directory/cp1251.h"

namespace abonix::cli {

namespace {

const OptionDef* FindOption(std::string_view name, std::initializer_list<OptionDef> options) {
  for (const OptionDef& option : options) {
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool Args::Parse(const std::vector<std::string>& args, std::initializer_list<OptionDef> options,
                 std::string* error) {
  static constexpr OptionDef kHelp{"--help", "-h", false};
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      positionals_.push_back(arg);  // "-" alone is a positional (standard input)
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inline_value;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
    }
    const OptionDef* option = FindOption(name, options);
    if (option == nullptr && (name == kHelp.name || name == kHelp.alias)) option = &kHelp;
    if (option == nullptr) {
      *error = "unknown option " + name;
      return false;
    }
    std::string value;
    if (option->takes_value) {
      // The next argument is the value unless it is an option itself: a
      // forgotten value must not swallow the option after it. A value that
      // looks like an option is given as --name=value.
      auto is_option = [&](const std::string& next) {
        if (next.rfind("--", 0) == 0) return true;
        std::string next_name = next.substr(0, next.find('='));
        return FindOption(next_name, options) != nullptr || next_name == kHelp.alias;
      };
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size() && !is_option(args[i + 1])) {
        value = args[++i];
      } else {
        *error = "option " + std::string(option->name) + " needs a value";
        return false;
      }
    } else if (inline_value) {
      *error = "option " + std::string(option->name) + " takes no value";
      return false;
    }
    values_[std::string(option->name)] = value;
  }
  return true;
}

std::optional<std::string> Args::Value(std::string_view name) const {
  auto it = values_.find(std::string(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool ParseEncoding(std::string_view text, Encoding* encoding) {
  std::string name = Lower(text);
  if (name == "utf-8" || name == "utf8") {
    *encoding = Encoding::kUtf8;
    return true;
  }
  if (name == "cp1251" || name == "windows-1251" || name == "cp-1251") {
    *encoding = Encoding::kCp1251;
    return true;
  }
  return false;
}

std::string FromCp1251(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::kCp1251) return std::string(text);
  // Output of hundreds of megabytes goes through here.
  const Utf8Forms& table = Cp1251Utf8Forms();
  std::string out(text.size() * 3, '\0');
  char* p = out.data();
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    std::memcpy(p, table.bytes[b], 4);
    p += table.size[b];
  }
  out.resize(size_t(p - out.data()));
  return out;
}

bool Utf8ToCp1251Strict(std::string_view text, std::string* out, std::string* reason) {
  out->clear();
  out->reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    if (!DecodeUtf8(text, &i, &cp)) {
      *reason = "malformed UTF-8";
      return false;
    }
    if (cp == 0xFFFD) {
      out->push_back(char(0x98));
      continue;
    }
    char byte = UnicodeToCp1251(cp);
    if (byte == '?' && cp != U'?') {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "character U+%04X has no Windows-1251 form",
                    unsigned(cp));
      *reason = buffer;
      return false;
    }
    out->push_back(byte);
  }
  return true;
}

bool ParseUint(std::string_view text, uint64_t min, uint64_t max, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = uint64_t(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (v < min || v > max) return false;
  *value = v;
  return true;
}

namespace {

// UTF-16 text, told by its byte-order mark or, without one, by zero bytes in
// every other place of its first characters.
bool LooksLikeUtf16(std::string_view head) {
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return true;
  head = head.substr(0, 64);
  size_t zero_at_even = 0, zero_at_odd = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '\0') ++(i % 2 ? zero_at_odd : zero_at_even);
  }
  size_t pairs = head.size() / 2;
  return pairs > 0 && ((zero_at_odd * 2 >= pairs && zero_at_even == 0) ||
                       (zero_at_even * 2 >= pairs && zero_at_odd == 0));
}

}  // namespace

bool ReadTextInput(const std::string& path, std::string* bytes, std::string* error) {
  const std::string name = path == "-" ? "<stdin>" : path;
  bytes->clear();
  int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const std::string& what) {
    if (fd != STDIN_FILENO) close(fd);
    *error = what;
    return false;
  };
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    return fail("cannot read " + name + ": " + std::strerror(EISDIR));
  }
  // Read in pieces, so that an endless source of bytes that are no text
  // (/dev/zero) is refused at its first piece instead of filling memory.
  size_t lines = 1;
  try {
    std::vector<char> piece(1 << 16);
    while (true) {
      ssize_t n = read(fd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail("cannot read " + name + ": " + std::strerror(errno));
      if (n == 0) break;
      std::string_view got(piece.data(), size_t(n));
      // A pipe may hand over its first characters one piece at a time.
      if (bytes->size() < 64 && LooksLikeUtf16(*bytes + std::string(got.substr(0, 64)))) {
        return fail(name +
                    ": the file is UTF-16; convert it to UTF-8 (iconv -f UTF-16 -t UTF-8) or "
                    "Windows-1251 first");
      }
      if (size_t zero = got.find('\0'); zero != std::string_view::npos) {
        lines += size_t(std::count(got.begin(), got.begin() + zero, '\n'));
        return fail(name + ":" + std::to_string(lines) + ": a zero byte, which no text holds");
      }
      lines += size_t(std::count(got.begin(), got.end(), '\n'));
      bytes->append(got);
    }
  } catch (const std::bad_alloc&) {
    bytes->clear();
    bytes->shrink_to_fit();
    return fail("cannot read " + name + ": too large to hold in memory");
  } catch (const std::length_error&) {
    bytes->clear();
    bytes->shrink_to_fit();
    return fail("cannot read " + name + ": too large to hold in memory");
  }
  if (fd != STDIN_FILENO) close(fd);
  return true;
}

namespace {
int g_stdout_errno = 0;  // the first write error on standard output
}  // namespace

bool WriteStdout(std::string_view bytes) {
  if (g_stdout_errno != 0) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
  g_stdout_errno = errno != 0 ? errno : EIO;
  return false;
}

bool FinishStdout() {
  if (g_stdout_errno != 0) return false;
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  g_stdout_errno = errno != 0 ? errno : EIO;
  return false;
}

int StdoutFailed(std::string_view command) {
  // A reader that went away (a closed pipe) is no error worth a word: the
  // command just stops, as grep does.
  if (g_stdout_errno != EPIPE) {
    PrintError(command, std::string("standard output: ") +
                            std::strerror(g_stdout_errno != 0 ? g_stdout_errno : EIO));
  }
  return kExitFailure;
}

int WriteOutputFile(std::string_view command, const std::string& path, std::string_view bytes) {
  if (path == "-") {
    if (!WriteStdout(bytes) || !FinishStdout()) return StdoutFailed(command);
    return -1;
  }
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    PrintError(command, error);
    return kExitFailure;
  }
  return -1;
}

int PrintLoadError(const std::string& path, const Status& status) {
  // The system's reason when there is one ("No such file or directory"), else
  // the words of the kind.
  std::string text = status.detail().empty() ? StatusText(status.code()) : status.detail();
  for (char& c : text) {
    if (c == '\n') c = ' ';  // "Old version ...\nuse convertor first!" on one line
  }
  PrintError("", path + ": " + Cp1251ToUtf8(text));
  return kExitFailure;
}

void PrintError(std::string_view command, std::string_view message) {
  std::string line = "zvon";
  if (!command.empty()) line += " " + std::string(command);
  line += ": ";
  line += message;
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view command, std::string_view reason) {
  PrintError(command, std::string(reason) + " (see zvon " + std::string(command) + " --help)");
  return kExitUsage;
}

int StartDirectoryCommand(std::string_view command, const char* help,
                          const std::vector<std::string>& arguments,
                          std::initializer_list<OptionDef> options, Args* args) {
  std::string error;
  if (!args->Parse(arguments, options, &error)) return UsageError(command, error);
  if (args->help()) {
    std::fputs(help, stdout);
    return kExitOk;
  }
  if (args->positionals().size() != 1) {
    return UsageError(command, args->positionals().empty() ? "the directory file is missing"
                                                           : "only one directory file is allowed");
  }
  return -1;
}

}  // namespace abonix::cli
