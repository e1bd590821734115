#include "cli/command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace abonix::cli {
namespace {

constexpr std::string_view kShapes[] = {"round", "square", "flat"};

constexpr Option kOptions[] = {
    {"--output", "-o", "FILE",
     "the file to write (replaced atomically; a symbolic link is written through), '-' for "
     "standard output",
     true},
    {"--seed", "", "S", "random seed, such as семь семь семь семь семь семь семь семь семь"},
    {"--shape", "", "SHAPE", "the shape: {choices}, as drawn", false, kShapes, "square"},
    {"--yes", "", "", "the answer to the question"},
    {"--no", "", ""},  // shown with --yes
    {"--key", "-k", "KEY", "the key, one of:\n  a   the first\n  bb  the second", true},
    {.name = "--all", .description = "all of them", .other_usage_only = true},
};

constexpr Command kSample = {
    .name = "sample",
    .summary = "do a sample thing",
    .operands = "IN...",
    .other_usage = "--all",
    .about = "Does a sample thing.\n",
    .options = kOptions,
    .epilogue = "Exit codes: 0.\n",
};

// The help as a reader sees it: the usage line (required options, operands,
// the others in brackets, fixed values spelled out), the options in one
// column with the default value marked, two flags that answer one question
// on one line, and long lines wrapped within 79 columns.
TEST(CommandTest, HelpText) {
  EXPECT_EQ(HelpText(kSample),
            "Usage: zvon sample -o FILE IN... [--seed S] [--shape round|square|flat]\n"
            "                   [--yes|--no] -k KEY\n"
            "       zvon sample --all\n"
            "\n"
            "Does a sample thing.\n"
            "\n"
            "Options:\n"
            "  -o, --output FILE  the file to write (replaced atomically; a symbolic link is\n"
            "                     written through), '-' for standard output\n"
            "  --seed S           random seed, such as семь семь семь семь семь семь семь\n"
            "                     семь семь\n"
            "  --shape SHAPE      the shape: round, square (default) or flat, as drawn\n"
            "  --yes, --no        the answer to the question\n"
            "  -k, --key KEY      the key, one of:\n"
            "                       a   the first\n"
            "                       bb  the second\n"
            "  --all              all of them\n"
            "  -h, --help         show this help\n"
            "\n"
            "Exit codes: 0.\n");
  std::istringstream lines(HelpText(kSample));
  for (std::string line; std::getline(lines, line);) {
    size_t columns = 0;  // characters, not bytes
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(columns, 79u) << line;
  }
}

TEST(CommandTest, CommandList) {
  constexpr Command kLonger = {.name = "longer", .summary = "a longer name"};
  const Command* commands[] = {&kSample, &kLonger};
  EXPECT_EQ(CommandList(commands),
            "  sample  do a sample thing\n"
            "  longer  a longer name\n");
}

TEST(CommandTest, ChoicesText) {
  EXPECT_EQ(ChoicesText(kOptions[2]), "round, square or flat");
  EXPECT_EQ(ChoicesText(kOptions[2], true), "round, square (default) or flat");
}

// The options are parsed from the same declarations the help prints: a flag
// shown beside another is still an option of its own, an alias names its
// option, and what the declarations lack is refused.
TEST(CommandTest, ParsesTheDeclaredOptions) {
  Args args;
  std::string error;
  ASSERT_TRUE(args.Parse({"in", "--no", "-o", "out", "--shape=flat"}, kSample.options, &error))
      << error;
  EXPECT_TRUE(args.Has("--no"));
  EXPECT_FALSE(args.Has("--yes"));
  EXPECT_EQ(args.Value("--output"), "out");
  EXPECT_EQ(args.Value("--shape"), "flat");
  EXPECT_EQ(args.positionals(), std::vector<std::string>{"in"});
  EXPECT_FALSE(Args().Parse({"--colour", "red"}, kSample.options, &error));
  EXPECT_EQ(error, "unknown option --colour");
}

}  // namespace
}  // namespace abonix::cli
