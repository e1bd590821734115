#include "app/directory_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "directory/phone_base.h"

namespace abonix {
namespace {

// A place holds the directory when a file stands there: a folder of that
// name does not count, a link to a file does.
bool HoldsFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

std::vector<DirectoryPlace> DirectoryPlaces(const QString& file_argument,
                                            const QString& executable_folder,
                                            const QString& data_home, const QString& home,
                                            const QString& system_file) {
  // A file the user names is the one wanted: another directory in its
  // stead would answer questions about the wrong subscribers.
  if (!file_argument.isEmpty())
    return {{QDir::cleanPath(QDir(file_argument).absolutePath()), false}};

  const QString name = QLatin1String(kDirectoryFileName);
  std::vector<DirectoryPlace> places;
  places.push_back({QDir(executable_folder).filePath(name), true});
  // The base directory rules: a relative XDG_DATA_HOME is to be ignored.
  const QString data = !data_home.isEmpty() && QDir::isAbsolutePath(data_home)
                           ? data_home
                           : QDir(home).filePath(QStringLiteral(".local/share"));
  places.push_back({QDir::cleanPath(data + QStringLiteral("/abonix/") + name), false});
  if (!system_file.isEmpty()) places.push_back({system_file, false});
  return places;
}

QString SystemDirectoryFile() { return QStringLiteral(ABONIX_SYSTEM_DIRECTORY_FILE); }

std::vector<DirectoryPlace> DirectoryPlacesOfThisProcess(const QString& file_argument) {
  return DirectoryPlaces(file_argument, QCoreApplication::applicationDirPath(),
                         qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath(),
                         SystemDirectoryFile());
}

QString FileOfAnyCase(const QString& folder, const QString& name) {
  const QDir dir(folder);
  const QString exact = dir.filePath(name);
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList names =
      dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QString& entry : names) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return exact;
}

QString FindDirectoryFile(const std::vector<DirectoryPlace>& places) {
  for (const DirectoryPlace& place : places) {
    const QFileInfo named(place.path);
    const QString path =
        place.any_case ? FileOfAnyCase(named.path(), named.fileName()) : place.path;
    if (HoldsFile(path)) return path;
  }
  return {};
}

QString MissingDirectoryMessage(const std::vector<DirectoryPlace>& places) {
  QString text = QString::fromLatin1(kMsgCantLoad);
  for (const DirectoryPlace& place : places) text += QLatin1Char('\n') + place.path;
  return text;
}

}  // namespace abonix
