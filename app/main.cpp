// abonix: the viewer of a mobile-phone subscriber directory, users.Zvon.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/phone_book_app.h"
#include "directory/big_buffer.h"
#include "ui/standard_texts.h"

int main(int argc, char* argv[]) {
  abonix::MapLargeHeapBlocks();
  // The command line is read before Qt starts, so that --help and
  // --version need no display.
  const abonix::CommandLine command = abonix::ParseCommandLine(abonix::ArgumentsOf(argc, argv));
  switch (command.action) {
    case abonix::CommandLine::Action::kHelp:
    case abonix::CommandLine::Action::kVersion:
      std::fputs(command.output.toLocal8Bit().constData(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case abonix::CommandLine::Action::kUsageError:
      std::fputs(command.output.toLocal8Bit().constData(), stderr);
      return abonix::kExitUsageError;
    case abonix::CommandLine::Action::kRun:
      break;
  }

  // Qt is shown the program's name alone: it takes none of its own options.
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("abonix"), nullptr};
  QApplication application(qt_argc, qt_argv);
  abonix::InstallRussianStandardTexts(&application);  // without the file: Qt's English
  abonix::CPhoneBookApp app;
  app.SetDirectoryFile(command.file);
  app.InitInstance();
  return app.Loaded() ? 0 : 1;
}
