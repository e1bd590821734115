// Where the viewer looks for its directory file, and which of those places
// it loads.
#ifndef ABONIX_APP_DIRECTORY_PLACES_H_
#define ABONIX_APP_DIRECTORY_PLACES_H_

#include <QString>
#include <QStringList>
#include <vector>

namespace abonix {

// The name the directory file has in every folder the viewer looks in.
inline constexpr char kDirectoryFileName[] = "users.Zvon";

// One place the directory file may be.
struct DirectoryPlace {
  QString path;           // the file, as it is named to the user
  bool any_case = false;  // another letter case of its name will do
};

// The places of one run, in the order they are tried:
//  - the file named on the command line, when there is one, and then no other;
//  - users.Zvon in the executable's folder (any letter case);
//  - users.Zvon in the user's data folder: $XDG_DATA_HOME/abonix, or
//    ~/.local/share/abonix when that variable is unset, empty or relative;
//  - the system file chosen when the program was built.
// The arguments are what the process sees: data_home the value of
// XDG_DATA_HOME, home the home folder.
std::vector<DirectoryPlace> DirectoryPlaces(const QString& file_argument,
                                            const QString& executable_folder,
                                            const QString& data_home, const QString& home,
                                            const QString& system_file);

// The places of this process, from its executable, environment and build.
std::vector<DirectoryPlace> DirectoryPlacesOfThisProcess(const QString& file_argument);

// The system directory file chosen when the program was built.
QString SystemDirectoryFile();

// The file of a folder called name: that exact name, or where a file system
// tells case apart and no file has that name, the first file whose name is
// the same in any letter case. The exact name when there is neither.
QString FileOfAnyCase(const QString& folder, const QString& name);

// The first place that holds a file, resolved (any case); empty when none
// does.
QString FindDirectoryFile(const std::vector<DirectoryPlace>& places);

// The message for a directory file found nowhere: the fixed text, then
// every place looked at, one per line.
QString MissingDirectoryMessage(const std::vector<DirectoryPlace>& places);

}  // namespace abonix

#endif  // ABONIX_APP_DIRECTORY_PLACES_H_
