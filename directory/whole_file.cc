#include "directory/whole_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "directory/load_failure.h"

namespace abonix {

namespace {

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
  file->data = BigBuffer::TryMake(size ? size : 1);
  if (file->data.empty()) return CantLoad(ENOMEM);
  if (have) std::memcpy(file->data.data(), head.data(), have);
  ssize_t n = ReadFully(fd, file->data.data() + have, size - have);
  if (n < 0) return CantLoad(errno);
  file->size = have + static_cast<size_t>(n);
  return Status::OK();
}

// Opens path for reading if it is a regular file; the descriptor and the
// file's size then, or the failure.
Status OpenRegularFile(const std::string& path, int* fd, long long* size) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer; whatever is
  // not a regular file is refused right after the open anyway.
  *fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (*fd < 0) return CantLoad(errno);
  struct stat st = {};
  Status status;
  if (fstat(*fd, &st) != 0) {
    status = CantLoad(errno);
  } else if (S_ISDIR(st.st_mode)) {
    status = CantLoad(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    status = CantLoad("not a regular file");
  }
  if (!status.ok()) {
    close(*fd);
    *fd = -1;
    return status;
  }
  *size = st.st_size;
  return status;
}

Status MapOpenFile(int fd, long long file_size, const unsigned char** data, size_t* size,
                   size_t head_size, const HeadCheck& check_head) {
  if (check_head) {
    std::vector<unsigned char> head(head_size);
    ssize_t n = ReadFully(fd, head.data(), head.size());
    if (n < 0) return CantLoad(errno);
    if (Status status = check_head(head.data(), size_t(n)); !status.ok()) return status;
  }
  if (file_size < 0 || static_cast<unsigned long long>(file_size) >= SIZE_MAX / 2)
    return CantLoad(EFBIG);
  if (file_size == 0) return Status::OK();
  // No MAP_POPULATE: with the file in the page cache, faulting the pages in
  // as they are touched costs a pass over all of them no more than mapping
  // them all up front, and a lookup that stops early touches only a few.
  void* mapped = mmap(nullptr, size_t(file_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return CantLoad(errno);
  *data = static_cast<const unsigned char*>(mapped);
  *size = size_t(file_size);
  return Status::OK();
}

}  // namespace

Status ReadWholeFile(const std::string& path, WholeFile* file, size_t head_size,
                     const HeadCheck& check_head) noexcept {
  *file = WholeFile();
  int fd = -1;
  long long size = 0;
  Status status = WithoutThrowing([&] {
    Status opened = OpenRegularFile(path, &fd, &size);
    if (!opened.ok()) return opened;
    return ReadOpenFile(fd, size, file, head_size, check_head);
  });
  if (fd >= 0) close(fd);
  if (!status.ok()) *file = WholeFile();
  return status;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void MappedFile::Reset() noexcept {
  if (data_ != nullptr) munmap(const_cast<unsigned char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

Status MapWholeFile(const std::string& path, MappedFile* file, size_t head_size,
                    const HeadCheck& check_head) noexcept {
  file->Reset();
  int fd = -1;
  long long size = 0;
  const unsigned char* data = nullptr;
  size_t mapped_size = 0;
  Status status = WithoutThrowing([&] {
    Status opened = OpenRegularFile(path, &fd, &size);
    if (!opened.ok()) return opened;
    return MapOpenFile(fd, size, &data, &mapped_size, head_size, check_head);
  });
  if (fd >= 0) close(fd);  // the mapping holds the file on its own
  if (status.ok()) {
    file->data_ = data;
    file->size_ = mapped_size;
  }
  return status;
}

}  // namespace abonix
