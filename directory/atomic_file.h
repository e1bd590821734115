// Writing a whole file so that a failure never leaves a half-written one.
// This is the one writer of every file the programs make: directories and
// exports.
#ifndef ABONIX_DIRECTORY_ATOMIC_FILE_H_
#define ABONIX_DIRECTORY_ATOMIC_FILE_H_

#include <sys/types.h>

#include <string>
#include <string_view>

namespace abonix {

// Writes bytes to a temporary file in the target's folder, flushes it to
// disk, renames it over the target and flushes the folder, so that a crash
// keeps either the old file or the new one under the name.
//
// The target is path, or, when path is a symbolic link, the file the link
// finally points to (resolved now; the links stay as they are). A target
// that exists and is not a regular file (folder, device, FIFO, socket) is
// refused and nothing is created. The temporary file never outlives the
// process: SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove it before the process
// ends with the signal. Only signals at their default action are taken over,
// for the time of the write: ignored ones stay ignored, handlers of the
// program's own stay in place.
//
// On any failure returns false with one line "PATH: reason" in *error (when
// given); then the target is untouched and no temporary file remains. (Only
// a failed flush of the folder comes after the rename: it is reported with
// the new file in place.)
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);

// The system calls the writer makes that can fail once the temporary file is
// open; a test replaces them to make a write, a flush or the rename fail.
struct AtomicFileCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

// Replaces the calls (nullptr restores the real ones); returns the previous.
AtomicFileCalls SetAtomicFileCallsForTest(const AtomicFileCalls* calls);

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ATOMIC_FILE_H_
