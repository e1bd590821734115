/*
 * Turns the process's arguments into a CommandLine. ParseCommandLine runs a QCommandLineParser
 * that knows only -h/--help, -v/--version and one optional FILE, and returns the first case that
 * applies, in this order: a parse error, help, version, then a run. The help and usage-error texts
 * are built here around a fixed usage line, so no application object is needed. ArgumentsOf
 * supplies the decoded argv the parser reads.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include "app/directory_places.h"
#include "res/version.h"

namespace abonix {
namespace {

constexpr char kUsageLine[] = "Usage: abonix [options] [FILE]";

QString HelpText(const QCommandLineParser& parser) {
  // Qt's help begins with a usage line of its own that needs an
  // application object for the program's name: ours stands in its place.
  QString options = parser.helpText();
  // Keeps what follows the first line break, which drops Qt's own usage line; with no line break,
  // indexOf gives -1 and mid(0) keeps the whole text.
  options = options.mid(options.indexOf(QLatin1Char('\n')) + 1);
  return QLatin1String(kUsageLine) + QLatin1Char('\n') + options +
         QStringLiteral(
             "\n"
             "Without FILE the directory is the first of these files that exists:\n"
             "  users.Zvon in the folder of the program (in any letter case)\n"
             "  $XDG_DATA_HOME/abonix/users.Zvon (by default ~/.local/share/abonix/users.Zvon)\n"
             "  ") +
         SystemDirectoryFile() + QLatin1Char('\n');
}

// The message names the program, then repeats the usage line and points to --help; file stays
// empty.
CommandLine UsageError(const QString& what) {
  return {CommandLine::Action::kUsageError,
          {},
          QStringLiteral("abonix: ") + what + QLatin1Char('\n') + QLatin1String(kUsageLine) +
              QStringLiteral("\nTry 'abonix --help' for more information.\n")};
}

}  // namespace

QString ViewerVersion() { return QStringLiteral(ABONIX_VERSION); }

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Search a directory of mobile-phone subscribers (users.Zvon)."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The directory file to open."),
                               QStringLiteral("[FILE]"));

  // Unknown options fail here, and Qt's error text is passed on.
  if (!parser.parse(arguments)) return UsageError(parser.errorText());
  // Help is checked first, so "-h -v" prints the help.
  if (parser.isSet(help)) return {CommandLine::Action::kHelp, {}, HelpText(parser)};
  if (parser.isSet(version)) {
    return {CommandLine::Action::kVersion,
            {},
            QStringLiteral("abonix ") + ViewerVersion() + QLatin1Char('\n')};
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    // For example, "abonix a b" gives "one directory file at most, not 2".
    return UsageError(QStringLiteral("one directory file at most, not %1").arg(files.size()));
  }
  // An explicit "" is refused, because an empty file would otherwise read as no file named.
  if (!files.isEmpty() && files[0].isEmpty()) return UsageError(QStringLiteral("empty file name"));
  // value(0) gives an empty string when no FILE was given.
  return {CommandLine::Action::kRun, files.value(0), {}};
}

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  // argv[0] is kept, since the parser takes the program's name first.
  for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments;
}

}  // namespace abonix
