#include "cli/cli_common.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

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
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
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
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out->push_back(char(lead));
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      *reason = "malformed UTF-8";
      return false;
    }
    if (i + extra >= text.size()) {
      *reason = "malformed UTF-8";
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        *reason = "malformed UTF-8";
        return false;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *reason = "malformed UTF-8";
      return false;
    }
    i += extra + 1;
    if (cp == 0xFFFD) {
      out->push_back(char(0x98));
      continue;
    }
    char byte = UnicodeToCp1251(cp);
    if (byte == '?') {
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

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  if (path == "-") {
    bytes->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      *error = "cannot read standard input";
      return false;
    }
    return true;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error->assign("cannot read ").append(path).append(": ").append(std::strerror(errno));
    return false;
  }
  bytes->clear();
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size > 0) bytes->reserve(size_t(size));
    std::rewind(file);
  }
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
  bool failed = std::ferror(file) != 0;
  int saved_errno = errno;
  std::fclose(file);
  if (failed) {
    *error = "cannot read " + path + ": " + std::strerror(saved_errno);
    return false;
  }
  return true;
}

bool WriteStdout(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool FinishStdout() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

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
