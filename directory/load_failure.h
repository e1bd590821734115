// How loading a directory file fails: "Can't load database file" with the
// system's reason, and running out of memory on the way as that failure,
// never an exception (the only ones the standard containers and strings
// throw).
#ifndef ABONIX_DIRECTORY_LOAD_FAILURE_H_
#define ABONIX_DIRECTORY_LOAD_FAILURE_H_

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "directory/status.h"

namespace abonix {

inline Status CantLoad(const char* reason) { return Status::Error(StatusCode::kCantLoad, reason); }
inline Status CantLoad(int error) { return CantLoad(std::strerror(error)); }

// CantLoad(ENOMEM), or the kind alone when there is not even room for the reason.
inline Status OutOfMemory() noexcept {
  try {
    return CantLoad(ENOMEM);
  } catch (...) {
    return Status::Error(StatusCode::kCantLoad);
  }
}

// Runs a load step; running out of memory on the way is its failure.
template <typename Step>
Status WithoutThrowing(Step step) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return OutOfMemory();
}

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_LOAD_FAILURE_H_
