#include "directory/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace abonix {

namespace {

Status CantLoad(const char* reason) { return Status::Error(StatusCode::kCantLoad, reason); }
Status CantLoad(int error) { return CantLoad(std::strerror(error)); }

Status OutOfMemory() noexcept {
  try {
    return CantLoad(ENOMEM);
  } catch (...) {  // not even room for the reason: the kind alone
    return Status::Error(StatusCode::kCantLoad);
  }
}

// Reads until size bytes are in or the file ends; the count read, or -1 with errno set.
ssize_t ReadFully(int fd, unsigned char* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

Status ReadOpenFile(int fd, long long file_size, WholeFile* file, size_t head_size,
                    const HeadCheck& check_head) {
  std::vector<unsigned char> head(check_head ? head_size : 0);
  size_t have = 0;
  if (check_head) {
    ssize_t n = ReadFully(fd, head.data(), head.size());
    if (n < 0) return CantLoad(errno);
    have = static_cast<size_t>(n);
    if (Status status = check_head(head.data(), have); !status.ok()) return status;
  }
  // Then one read of the rest into one buffer sized from the file.
  if (file_size < 0 || static_cast<unsigned long long>(file_size) >= SIZE_MAX / 2)
    return CantLoad(EFBIG);
  const size_t size = std::max(static_cast<size_t>(file_size), have);
  file->data.reset(new (std::nothrow) unsigned char[size ? size : 1]);
  if (!file->data) return CantLoad(ENOMEM);
  if (have) std::memcpy(file->data.get(), head.data(), have);
  ssize_t n = ReadFully(fd, file->data.get() + have, size - have);
  if (n < 0) return CantLoad(errno);
  file->size = have + static_cast<size_t>(n);
  return Status::OK();
}

}  // namespace

Status ReadWholeFile(const std::string& path, WholeFile* file, size_t head_size,
                     const HeadCheck& check_head) noexcept {
  *file = WholeFile();
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; whatever is
  // not a regular file is refused right after the open anyway.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return CantLoad(errno);
  struct stat st = {};
  Status status;
  try {
    if (fstat(fd, &st) != 0) {
      status = CantLoad(errno);
    } else if (S_ISDIR(st.st_mode)) {
      status = CantLoad(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
      status = CantLoad("not a regular file");
    } else {
      status = ReadOpenFile(fd, st.st_size, file, head_size, check_head);
    }
  } catch (const std::bad_alloc&) {
    status = OutOfMemory();
  } catch (const std::length_error&) {
    status = OutOfMemory();
  }
  close(fd);
  if (!status.ok()) *file = WholeFile();
  return status;
}

}  // namespace abonix
