// libFuzzer target: any bytes as a directory file. Loading must never crash,
// leak or read outside the data; a failure must carry a message and leave the
// store empty; a directory that loads must answer its queries consistently.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "directory/phone_base.h"
#include "fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  abonix::CPhoneBase base;
  abonix::Status status = base.LoadFromMemory(data, size);
  if (!status.ok()) {
    if (std::string_view(abonix::StatusText(status.code())).empty()) {
      std::fprintf(stderr, "load failed without a message\n");
      std::abort();
    }
    if (base.RecordCount() != 0 || !base.Surnames().empty() || !base.FirstNames().empty() ||
        !base.Patronymics().empty()) {
      std::fprintf(stderr, "a failed load left data in the store\n");
      std::abort();
    }
    return 0;
  }
  std::string problem = abonix::ExerciseDirectory(base);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
