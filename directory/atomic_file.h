// Writing a whole file so that a failure never leaves a half-written one.
#ifndef ABONIX_DIRECTORY_ATOMIC_FILE_H_
#define ABONIX_DIRECTORY_ATOMIC_FILE_H_

#include <string>
#include <string_view>

namespace abonix {

// Writes bytes to a temporary file in path's folder, flushes it to disk and
// renames it over path. On any failure returns false with a short reason in
// *error (when given); then path is untouched and no temporary file remains.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ATOMIC_FILE_H_
