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

// "zvon <command>: <message>" and a line end.
std::string ErrorLine(std::string_view command, std::string_view message) {
  std::string line = "zvon";
  if (!command.empty()) line += " " + std::string(command);
  line += ": ";
  line += message;
  line += "\n";
  return line;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool ParseEncoding(std::string_view text, Encoding* encoding) {
  std::string name = Lower(text);
  if (name.empty()) return false;  // the unused places of other_names are empty
  for (const EncodingNames& names : kEncodings) {
    const auto& others = names.other_names;
    if (name == names.name || std::find(others.begin(), others.end(), name) != others.end()) {
      *encoding = names.encoding;
      return true;
    }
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

std::string LoadErrorLine(const std::string& path, const Status& status) {
  // The system's reason when there is one ("No such file or directory"), else
  // the words of the kind.
  std::string text = status.detail().empty() ? StatusText(status.code()) : status.detail();
  for (char& c : text) {
    if (c == '\n') c = ' ';  // "Old version ...\nuse convertor first!" on one line
  }
  return ErrorLine("", path + ": " + Cp1251ToUtf8(text));
}

int PrintLoadError(const std::string& path, const Status& status) {
  const std::string line = LoadErrorLine(path, status);
  std::fwrite(line.data(), 1, line.size(), stderr);
  return kExitFailure;
}

namespace {

// What the SIGBUS handler writes: set before the handler is installed,
// cleared after it is gone.
const char* g_bus_line = nullptr;
size_t g_bus_line_size = 0;

extern "C" void ExitOnBusError(int) {
  // Only what is safe in a signal handler: write(2) of the line made before, _exit.
  size_t done = 0;
  while (done < g_bus_line_size) {
    ssize_t n = write(STDERR_FILENO, g_bus_line + done, g_bus_line_size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  _exit(kExitFailure);
}

}  // namespace

MappedDirectoryGuard::MappedDirectoryGuard(const std::string& path)
    : line_(LoadErrorLine(path, Status::Error(StatusCode::kDamaged))) {
  g_bus_line = line_.data();
  g_bus_line_size = line_.size();
  struct sigaction action = {};
  action.sa_handler = ExitOnBusError;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_);
}

MappedDirectoryGuard::~MappedDirectoryGuard() {
  sigaction(SIGBUS, &previous_, nullptr);
  g_bus_line = nullptr;
  g_bus_line_size = 0;
}

LoadOptions MappedLoad(bool name_lists) { return {.map = true, .name_lists = name_lists}; }

void PrintError(std::string_view command, std::string_view message) {
  const std::string line = ErrorLine(command, message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view command, std::string_view reason) {
  PrintError(command, std::string(reason) + " (see zvon " + std::string(command) + " --help)");
  return kExitUsage;
}

}  // namespace abonix::cli
