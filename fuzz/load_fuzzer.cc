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

namespace {

[[noreturn]] void Fail(const std::string& problem) {
  std::fprintf(stderr, "%s\n", problem.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // With the name lists and with the names where they lie (as zvon find
  // loads): the same outcome, the same directory.
  abonix::CPhoneBase base, without_lists;
  abonix::Status status = base.LoadFromMemory(data, size);
  abonix::Status status_without_lists =
      without_lists.LoadFromMemory(data, size, {.map = false, .name_lists = false});
  if (status.code() != status_without_lists.code() ||
      status.detail() != status_without_lists.detail())
    Fail("the load without the name lists ends differently");
  if (!status.ok()) {
    if (std::string_view(abonix::StatusText(status.code())).empty())
      Fail("load failed without a message");
    for (const abonix::CPhoneBase* failed : {&base, &without_lists}) {
      if (failed->RecordCount() != 0 || !failed->Surnames().empty() ||
          !failed->FirstNames().empty() || !failed->Patronymics().empty() ||
          failed->SurnameCount() != 0 || failed->FirstNameCount() != 0 ||
          failed->PatronymicCount() != 0)
        Fail("a failed load left data in the store");
    }
    return 0;
  }
  for (const abonix::CPhoneBase* loaded : {&base, &without_lists}) {
    std::string problem = abonix::ExerciseDirectory(*loaded);
    if (!problem.empty()) Fail(problem);
  }
  std::string problem = abonix::SameDirectory(base, without_lists);
  if (!problem.empty()) Fail("without the name lists: " + problem);
  return 0;
}
