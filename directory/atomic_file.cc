#include "directory/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace abonix {
namespace {

const AtomicFileCalls kRealCalls = {::write, ::fsync, ::rename};
AtomicFileCalls g_calls = kRealCalls;

// The temporary file being written, for the signal handler. One write at a
// time: the handler can only ever know one name.
std::mutex g_write_mutex;
char g_temp[PATH_MAX + 32];
volatile sig_atomic_t g_temp_exists = 0;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

extern "C" void RemoveTemporaryAndEnd(int signal_number) {
  int saved = errno;
  if (g_temp_exists) unlink(g_temp);
  g_temp_exists = 0;
  // SA_RESETHAND has put the default action back; the signal raised again is
  // delivered when the handler returns and ends the process as it would have.
  raise(signal_number);
  errno = saved;
}

// Installs the handler for the duration of one write, where the default
// action was in force; signals the process ignores stay ignored, handlers of
// its own stay in place.
class CleanupOnSignals {
 public:
  CleanupOnSignals() {
    for (size_t k = 0; k < std::size(kCleanupSignals); ++k) {
      struct sigaction current;
      installed_[k] = false;
      if (sigaction(kCleanupSignals[k], nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction action = {};
      action.sa_handler = RemoveTemporaryAndEnd;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      installed_[k] = sigaction(kCleanupSignals[k], &action, &previous_[k]) == 0;
    }
  }
  ~CleanupOnSignals() {
    for (size_t k = 0; k < std::size(kCleanupSignals); ++k) {
      if (installed_[k]) sigaction(kCleanupSignals[k], &previous_[k], nullptr);
    }
  }
  CleanupOnSignals(const CleanupOnSignals&) = delete;
  CleanupOnSignals& operator=(const CleanupOnSignals&) = delete;

 private:
  struct sigaction previous_[std::size(kCleanupSignals)];
  bool installed_[std::size(kCleanupSignals)];
};

// Holds the cleanup signals back while the temporary file's name and its
// existence change together.
class BlockCleanupSignals {
 public:
  BlockCleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kCleanupSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~BlockCleanupSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

bool Fail(std::string* error, const std::string& name, const std::string& reason) {
  if (error) *error = name + ": " + reason;
  return false;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a target that exists cannot be replaced by a regular file.
const char* WhyNotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "not a regular file";
}

// Follows symbolic links from path to the file they finally name. *exists
// tells whether that file is there; one that is must be a regular file.
bool ResolveTarget(const std::string& path, std::string* target, struct stat* st, bool* exists,
                   std::string* error) {
  std::string p = path;
  for (int links = 0;; ++links) {
    if (lstat(p.c_str(), st) != 0) {
      if (errno != ENOENT) return Fail(error, path, std::strerror(errno));
      *exists = false;
      *target = p;
      return true;
    }
    if (!S_ISLNK(st->st_mode)) break;
    if (links == 40) return Fail(error, path, std::strerror(ELOOP));
    std::vector<char> link(PATH_MAX + 1);
    ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0) return Fail(error, path, std::strerror(errno));
    if (size_t(n) >= link.size()) return Fail(error, path, std::strerror(ENAMETOOLONG));
    std::string next(link.data(), size_t(n));
    // A relative link is read from the folder the link lies in.
    p = next[0] == '/' ? next : FolderOf(p) + "/" + next;
  }
  if (!S_ISREG(st->st_mode)) {
    std::string name = p == path ? path : path + " (-> " + p + ")";
    return Fail(error, name, WhyNotRegular(st->st_mode));
  }
  *exists = true;
  *target = p;
  return true;
}

}  // namespace

AtomicFileCalls SetAtomicFileCallsForTest(const AtomicFileCalls* calls) {
  AtomicFileCalls previous = g_calls;
  g_calls = calls ? *calls : kRealCalls;
  return previous;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  std::string target;
  struct stat existing;
  bool exists = false;
  if (!ResolveTarget(path, &target, &existing, &exists, error)) return false;

  const std::string folder = FolderOf(target);
  std::string base = target.substr(target.rfind('/') + 1);
  if (base.size() > 200) base.resize(200);  // room for the dot and the suffix in a name
  const std::string pattern = folder + "/." + base + ".XXXXXX";
  if (pattern.size() >= sizeof g_temp) return Fail(error, path, std::strerror(ENAMETOOLONG));

  std::lock_guard<std::mutex> one_at_a_time(g_write_mutex);
  CleanupOnSignals cleanup;
  int fd;
  {
    BlockCleanupSignals hold;
    std::memcpy(g_temp, pattern.c_str(), pattern.size() + 1);
    fd = mkostemp(g_temp, O_CLOEXEC);
    if (fd < 0) return Fail(error, path, std::strerror(errno));
    g_temp_exists = 1;
  }
  auto discard = [&](int saved_errno, bool is_open) {
    if (is_open) close(fd);
    {
      BlockCleanupSignals hold;
      unlink(g_temp);
      g_temp_exists = 0;
    }
    return Fail(error, path, std::strerror(saved_errno));
  };

  // A new file gets the permissions an ordinary create would give it; a
  // replaced one keeps its own.
  mode_t mask = umask(0);
  umask(mask);
  mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~mask);
  if (fchmod(fd, mode) != 0) return discard(errno, true);

  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = g_calls.write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard(errno, true);
    }
    if (n == 0) return discard(ENOSPC, true);
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (g_calls.fsync(fd) != 0) return discard(errno, true);
  if (close(fd) != 0) return discard(errno, false);
  {
    BlockCleanupSignals hold;
    if (g_calls.rename(g_temp, target.c_str()) != 0) {
      int saved = errno;
      unlink(g_temp);
      g_temp_exists = 0;
      return Fail(error, path, std::strerror(saved));
    }
    g_temp_exists = 0;
  }
  // The new name lives in the folder: flushed too, a crash cannot take it back.
  int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    int synced = g_calls.fsync(folder_fd);
    int saved = errno;
    close(folder_fd);
    // Some file systems cannot flush a folder (EINVAL); that is no failure.
    if (synced != 0 && saved != EINVAL) {
      return Fail(
          error, path,
          std::string("written, but its folder could not be flushed: ") + std::strerror(saved));
    }
  }
  return true;
}

}  // namespace abonix
