// Reading or mapping a whole file into memory, with the rules every such
// access keeps: only a regular file is taken, opening never waits (a FIFO
// without a writer is refused at once), the memory taken is what the file
// holds, and running out of memory is a failure like any other, never an
// exception.
#ifndef ABONIX_DIRECTORY_WHOLE_FILE_H_
#define ABONIX_DIRECTORY_WHOLE_FILE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "directory/big_buffer.h"
#include "directory/status.h"

namespace abonix {

struct WholeFile {
  BigBuffer data;
  size_t size = 0;
};

// Looks at a file's first bytes (fewer when the file is shorter) before room
// is made for the rest: anything but OK refuses the file with that status.
using HeadCheck = std::function<Status(const unsigned char* head, size_t size)>;

// Reads the regular file at path into *file. When check_head is given, the
// first head_size bytes are read and checked first. Failures are kCantLoad
// with the system's reason ("not a regular file" for a FIFO, socket or
// device), or what check_head said; *file is then empty. A file that shrinks
// while it is read gives what it still held.
Status ReadWholeFile(const std::string& path, WholeFile* file, size_t head_size = 0,
                     const HeadCheck& check_head = {}) noexcept;

// A file mapped read-only and private into memory; unmapped when the object
// is destroyed or reset. A file of no bytes is no mapping: data() is null.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Reset(); }
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  void Reset() noexcept;

 private:
  friend Status MapWholeFile(const std::string&, MappedFile*, size_t, const HeadCheck&) noexcept;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// Maps the regular file at path into *file, by the rules and with the
// failures of ReadWholeFile: check_head looks at the first head_size bytes
// (read from the file) before anything is mapped. Pages come in as they are
// touched. The mapping shows the file as it is: a page past the end of a
// file that shrinks while mapped raises SIGBUS when touched, which whoever
// maps a file has to be ready for.
Status MapWholeFile(const std::string& path, MappedFile* file, size_t head_size = 0,
                    const HeadCheck& check_head = {}) noexcept;

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_WHOLE_FILE_H_
