#include "cli/command.h"

#include <algorithm>
#include <utility>

#include "cli/cli_common.h"

namespace abonix::cli {

namespace {

constexpr size_t kWidth = 79;  // help lines stay within this many columns

const Option* FindOption(std::string_view name, std::span<const Option> options) {
  for (const Option& option : options) {
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  if (name == kHelpOption.name || name == kHelpOption.alias) return &kHelpOption;
  return nullptr;
}

// The columns text takes: its characters, not its UTF-8 bytes.
size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Appends words to out as lines of at most kWidth columns; a line after the
// first starts with indent spaces. column is where out's last line ends.
// Runs of separators are kept where no line breaks.
void AppendWrapped(std::string* out, size_t column, size_t indent, std::string_view text,
                   char separator = ' ') {
  bool first = true;
  while (!text.empty()) {
    size_t end = text.find(separator);
    std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!first && column + 1 + Columns(word) > kWidth) {
      *out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      *out += ' ';
      ++column;
    }
    *out += word;
    column += Columns(word);
    first = false;
  }
}

// An option as the usage line shows it: "-o FILE", "[--seed S]",
// "[--mode exact|part|begin|end]", "[--yes|--no]".
std::string UsageWord(const Option& option, const Option* joined) {
  std::string word(option.required && !option.alias.empty() ? option.alias : option.name);
  if (joined != nullptr) word += "|" + std::string(joined->name);
  if (!option.choices.empty()) {
    word += ' ';
    for (size_t i = 0; i < option.choices.size(); ++i) {
      if (i > 0) word += '|';
      word += option.choices[i];
    }
  } else if (option.takes_value()) {
    word += " " + std::string(option.value_name);
  }
  return option.required ? word : "[" + word + "]";
}

// An option as the list of options shows it: "-o, --output FILE", "--yes, --no".
std::string Label(const Option& option, const Option* joined) {
  std::string label;
  if (!option.alias.empty()) label = std::string(option.alias) + ", ";
  label += option.name;
  if (joined != nullptr) label += ", " + std::string(joined->name);
  if (option.takes_value()) label += " " + std::string(option.value_name);
  return label;
}

// The option shown together with options[i] (the next one, when it has no
// description of its own), or null.
const Option* Joined(std::span<const Option> options, size_t i) {
  if (i + 1 < options.size() && options[i + 1].description.empty()) return &options[i + 1];
  return nullptr;
}

std::string Description(const Option& option) {
  constexpr std::string_view kChoices = "{choices}";
  std::string text(option.description);
  if (size_t at = text.find(kChoices); at != std::string::npos) {
    text.replace(at, kChoices.size(), ChoicesText(option, true));
  }
  return text;
}

}  // namespace

bool Args::Parse(const std::vector<std::string>& args, std::span<const Option> options,
                 std::string* error) {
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
    const Option* option = FindOption(name, options);
    if (option == nullptr) {
      *error = "unknown option " + name;
      return false;
    }
    std::string value;
    if (option->takes_value()) {
      // The next argument is the value unless it is an option itself: a
      // forgotten value must not swallow the option after it. A value that
      // looks like an option is given as --name=value.
      auto is_option = [&](const std::string& next) {
        if (next.rfind("--", 0) == 0) return true;
        return FindOption(next.substr(0, next.find('=')), options) != nullptr;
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

std::string ChoicesText(const Option& option, bool mark_default) {
  std::string text;
  for (size_t i = 0; i < option.choices.size(); ++i) {
    if (i > 0) text += i + 1 == option.choices.size() ? " or " : ", ";
    text += option.choices[i];
    if (mark_default && option.choices[i] == option.default_choice) text += " (default)";
  }
  return text;
}

int BadChoice(std::string_view command, const Option& option, std::string_view value) {
  return UsageError(command, std::string(option.name) + " must be " + ChoicesText(option) +
                                 ", not '" + std::string(value) + "'");
}

int EncodingOptionValue(std::string_view command, const Args& args, Encoding* encoding) {
  *encoding = kEncodings[0].encoding;
  auto text = args.Value("--encoding");
  if (text && !ParseEncoding(*text, encoding)) {
    return BadChoice(command, EncodingOption(""), *text);
  }
  return -1;
}

std::string HelpText(const Command& command) {
  // The usage line: the options in their order, the operands after the
  // required options that lead ("-o FILE CSV... [--encoding ...]").
  std::vector<std::string> words;
  size_t leading = 0;
  while (leading < command.options.size() && command.options[leading].required) ++leading;
  for (size_t i = 0; i < command.options.size(); ++i) {
    if (i == leading && !command.operands.empty()) words.emplace_back(command.operands);
    const Option& option = command.options[i];
    if (!option.description.empty() && !option.other_usage_only) {
      words.push_back(UsageWord(option, Joined(command.options, i)));
    }
  }
  if (leading == command.options.size() && !command.operands.empty()) {
    words.emplace_back(command.operands);
  }
  constexpr std::string_view kUsage = "Usage: ";
  const std::string call = "zvon " + std::string(command.name);
  std::string text = std::string(kUsage) + call;
  const size_t indent = text.size() + 1;
  std::string joined_words;
  for (const std::string& word : words) joined_words += (joined_words.empty() ? "" : "\t") + word;
  if (!words.empty()) {
    text += ' ';
    AppendWrapped(&text, indent, indent, joined_words, '\t');
  }
  text += "\n";
  if (!command.other_usage.empty()) {
    text += std::string(kUsage.size(), ' ') + call + " ";
    AppendWrapped(&text, indent, indent, command.other_usage);
    text += "\n";
  }
  text += "\n";
  text += command.about;
  text += "\nOptions:\n";

  // The list of options, descriptions in one column.
  std::vector<std::pair<std::string, std::string>> rows;
  for (size_t i = 0; i < command.options.size(); ++i) {
    const Option& option = command.options[i];
    if (option.description.empty()) continue;
    rows.emplace_back(Label(option, Joined(command.options, i)), Description(option));
  }
  rows.emplace_back(Label(kHelpOption, nullptr), std::string(kHelpOption.description));
  size_t column = 0;
  for (const auto& row : rows) column = std::max(column, row.first.size());
  column += 2 + 2;  // two spaces before the label, two after the longest
  for (const auto& [label, description] : rows) {
    // Each line of a description is wrapped on its own, its leading spaces
    // kept: a description may hold a small table.
    std::string line = "  " + label + std::string(column - 2 - label.size(), ' ');
    std::string_view rest = description;
    while (true) {
      size_t end = rest.find('\n');
      AppendWrapped(&line, column, column, rest.substr(0, end));
      text += line + "\n";
      if (end == std::string_view::npos) break;
      rest = rest.substr(end + 1);
      line = std::string(column, ' ');
    }
  }
  if (!command.epilogue.empty()) {
    text += "\n";
    text += command.epilogue;
  }
  return text;
}

std::string CommandList(std::span<const Command* const> commands) {
  size_t column = 0;
  for (const Command* command : commands) column = std::max(column, command->name.size());
  std::string text;
  for (const Command* command : commands) {
    text += "  " + std::string(command->name) +
            std::string(column + 2 - command->name.size(), ' ') + std::string(command->summary) +
            "\n";
  }
  return text;
}

int StartCommand(const Command& command, const std::vector<std::string>& arguments, Args* args) {
  std::string error;
  if (!args->Parse(arguments, command.options, &error)) return UsageError(command.name, error);
  if (args->help()) {
    WriteStdout(HelpText(command));
    return kExitOk;
  }
  return -1;
}

int StartDirectoryCommand(const Command& command, const std::vector<std::string>& arguments,
                          Args* args) {
  if (int stop = StartCommand(command, arguments, args); stop >= 0) return stop;
  if (args->positionals().size() != 1) {
    return UsageError(command.name, args->positionals().empty()
                                        ? "the directory file is missing"
                                        : "only one directory file is allowed");
  }
  return -1;
}

}  // namespace abonix::cli
