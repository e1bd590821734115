// The viewer's command line: abonix [--help | --version] [FILE].
#include "app/command_line.h"

#include <QTest>

#include "app/directory_places.h"

using namespace abonix;
using Action = CommandLine::Action;

// Registers CommandLine::Action as a Qt meta-type, so the data-driven test can keep it in a column
// and read it back with QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void readsWhatIsAsked_data();
  void readsWhatIsAsked();
  void helpGivesUsageAndTheLookupOrder();
  void versionIsTheBuildsVersion();
};

// Each row gives the arguments after the program name, the expected action, the expected file and
// a text the output must contain. Rows for kRun carry no output text and rely on the emptiness
// check in readsWhatIsAsked.
void CommandLineTest::readsWhatIsAsked_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("output");  // a text the output holds
  QTest::newRow("nothing") << QStringList{} << Action::kRun << ""
                           << "";
  QTest::newRow("a file") << QStringList{"phones.Zvon"} << Action::kRun << "phones.Zvon"
                          << "";
  QTest::newRow("a Cyrillic path with a space")
      << QStringList{"/tmp/справочник 1.Zvon"} << Action::kRun << "/tmp/справочник 1.Zvon"
      << "";
  // After "--" every argument is taken as a file, so "-odd.Zvon" is the file and not an unknown
  // option.
  QTest::newRow("a file after --") << QStringList{"--", "-odd.Zvon"} << Action::kRun << "-odd.Zvon"
                                   << "";
  QTest::newRow("--help") << QStringList{"--help"} << Action::kHelp << ""
                          << "Usage: abonix";
  QTest::newRow("-h") << QStringList{"-h"} << Action::kHelp << ""
                      << "Usage: abonix";
  // A help request wins over a file named before it: the action is kHelp and the file stays empty.
  QTest::newRow("--help after a file")
      << QStringList{"phones.Zvon", "--help"} << Action::kHelp << ""
      << "Usage: abonix";
  QTest::newRow("--version") << QStringList{"--version"} << Action::kVersion << ""
                             << "abonix ";
  QTest::newRow("-v") << QStringList{"-v"} << Action::kVersion << ""
                      << "abonix ";
  QTest::newRow("an unknown long option") << QStringList{"--verbose"} << Action::kUsageError << ""
                                          << "Unknown option 'verbose'";
  QTest::newRow("an unknown short option")
      << QStringList{"-x", "phones.Zvon"} << Action::kUsageError << ""
      << "Unknown option 'x'";
  // --version takes no value, so "--version=2" is a usage error whose message names the option.
  QTest::newRow("a value for --version") << QStringList{"--version=2"} << Action::kUsageError << ""
                                         << "version";
  // Qt's own options are not taken: the viewer shows Qt its name alone.
  QTest::newRow("a Qt option") << QStringList{"-platform", "offscreen"} << Action::kUsageError << ""
                               << "Unknown option";
  // Only one file may be named. Two files are a usage error, not a choice of the first or the
  // last.
  QTest::newRow("two files") << QStringList{"a.Zvon", "b.Zvon"} << Action::kUsageError << ""
                             << "one directory file at most";
  // An empty argument is refused as a file name rather than read as no file at all.
  QTest::newRow("an empty file name") << QStringList{""} << Action::kUsageError << ""
                                      << "empty file name";
}

void CommandLineTest::readsWhatIsAsked() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QString, file);
  QFETCH(QString, output);
  // ParseCommandLine takes the whole list as argv gives it, program path first, so the path is put
  // in front of each row's arguments.
  const CommandLine command = ParseCommandLine(QStringList{"/usr/bin/abonix"} + arguments);
  QCOMPARE(command.action, action);
  QCOMPARE(command.file, file);
  // On failure QVERIFY2 prints the whole output, which shows what the parser actually wrote.
  QVERIFY2(command.output.contains(output), qPrintable(command.output));
  // A plain run must print nothing at all.
  if (action == Action::kRun) QVERIFY(command.output.isEmpty());
  if (action == Action::kUsageError) {
    // The error first, then the usage line and where to read more.
    QVERIFY2(command.output.startsWith("abonix: "), qPrintable(command.output));
    // The usage line is framed by newlines, between the error line and the closing hint.
    QVERIFY(command.output.contains("\nUsage: abonix [options] [FILE]\n"));
    QVERIFY(command.output.endsWith("Try 'abonix --help' for more information.\n"));
  }
}

void CommandLineTest::helpGivesUsageAndTheLookupOrder() {
  const QString help = ParseCommandLine({"abonix", "--help"}).output;
  const QStringList lines = help.split('\n');
  QCOMPARE(lines.first(), QStringLiteral("Usage: abonix [options] [FILE]"));
  // " +" allows any padding of one or more spaces between the option names and their description.
  QVERIFY(help.contains(QRegularExpression("\n  -h, --help +Show this help and exit.\n")));
  QVERIFY(help.contains(QRegularExpression("\n  -v, --version +Show the version and exit.\n")));
  QVERIFY(!help.contains("help-all"));
  QVERIFY(!help.contains("<executable_name>"));
  // The places, in the order they are tried, the system file last.
  const qsizetype order =
      lines.indexOf("Without FILE the directory is the first of these files that exists:");
  // A positive index means the heading was found and is not the first line of the help.
  QVERIFY(order > 0);
  // After the heading come the three places, each indented by two spaces, in the order they are
  // tried. The final empty string is what split() gives after the last newline, so the help ends
  // with exactly one newline after the system file.
  QCOMPARE(lines.mid(order + 1),
           (QStringList{
               "  users.Zvon in the folder of the program (in any letter case)",
               "  $XDG_DATA_HOME/abonix/users.Zvon (by default ~/.local/share/abonix/users.Zvon)",
               "  " + SystemDirectoryFile(), ""}));
  QVERIFY(SystemDirectoryFile().endsWith("/users.Zvon"));
}

void CommandLineTest::versionIsTheBuildsVersion() {
  // ABONIX_TEST_VERSION is project()'s version, handed to this test by CMake.
  QCOMPARE(ParseCommandLine({"abonix", "--version"}).output,
           QStringLiteral("abonix " ABONIX_TEST_VERSION "\n"));
  // The --version output is "abonix ", the version and a newline; ViewerVersion gives the bare
  // version.
  QCOMPARE(ViewerVersion(), QStringLiteral(ABONIX_TEST_VERSION));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
