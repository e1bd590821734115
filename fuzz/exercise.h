// Queries a loaded directory a little and checks that the answers agree with
// each other and with the documented rules: the fuzzer runs this on every
// input that loads, and the corpus test on every seed.
#ifndef ABONIX_FUZZ_EXERCISE_H_
#define ABONIX_FUZZ_EXERCISE_H_

#include <string>

#include "directory/phone_base.h"

namespace abonix {

// Returns the first disagreement found, or the empty string. Looks at a
// bounded sample of records and names, so it stays fast on any input.
std::string ExerciseDirectory(const CPhoneBase& base);

// Whether two loads hold the same directory: the same records and the same
// names (compared through their entries, with or without the name lists).
// The first difference, or the empty string.
std::string SameDirectory(const CPhoneBase& a, const CPhoneBase& b);

}  // namespace abonix

#endif  // ABONIX_FUZZ_EXERCISE_H_
