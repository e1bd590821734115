#include "directory/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace abonix {
namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  std::string folder = ".";
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) folder = slash == 0 ? "/" : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "/." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');

  int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(error, "cannot create a file in " + folder);
  auto discard = [&](const std::string& what) {
    int saved = errno;
    close(fd);
    unlink(temp.data());
    errno = saved;
    return Fail(error, what);
  };

  // A new file gets the permissions an ordinary create would give it.
  mode_t mask = umask(0);
  umask(mask);
  struct stat existing;
  mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask);
  if (fchmod(fd, mode) != 0) return discard("cannot set permissions");

  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write " + path);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return discard("cannot flush " + path);
  if (close(fd) != 0) {
    int saved = errno;
    unlink(temp.data());
    errno = saved;
    return Fail(error, "cannot close " + path);
  }
  if (rename(temp.data(), path.c_str()) != 0) {
    int saved = errno;
    unlink(temp.data());
    errno = saved;
    return Fail(error, "cannot replace " + path);
  }
  return true;
}

}  // namespace abonix
