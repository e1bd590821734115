// The command line of the viewer: abonix [--help | --version] [FILE].
#ifndef ABONIX_APP_COMMAND_LINE_H_
#define ABONIX_APP_COMMAND_LINE_H_

#include <QString>
#include <QStringList>

namespace abonix {

// The exit status of a command line the viewer does not understand.
inline constexpr int kExitUsageError = 2;

// What a command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // kRun: the directory file named, empty for none.
  QString file;
  // kHelp and kVersion: the text for standard output; kUsageError: the
  // text for standard error. Each ends with a line break.
  QString output;
};

// Reads a command line, the program's own name first. Needs no application
// object, so that --help and --version work without a display.
CommandLine ParseCommandLine(const QStringList& arguments);

// The process's arguments as text, decoded as the system names files.
QStringList ArgumentsOf(int argc, char* argv[]);

// The viewer's version, as the build gives it.
QString ViewerVersion();

}  // namespace abonix

#endif  // ABONIX_APP_COMMAND_LINE_H_
