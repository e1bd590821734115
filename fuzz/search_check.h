// The search fuzzer's check: a small directory and a series of questions are
// made from the input bytes, and every search with a fast form (the number
// index, patterns answered from it, the per-surname groups and their person
// order, the grouped surname scans, the list's sorts, the search command) is
// compared with the plain walk from the highest record down.
#ifndef ABONIX_FUZZ_SEARCH_CHECK_H_
#define ABONIX_FUZZ_SEARCH_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace abonix {

// Which fast paths an input reached, for the seeds' test and the run's notes.
struct SearchCoverage {
  int person_order = 0;     // whole-name questions to a surname group of 256 or more
  int grouped_scans = 0;    // FindAllByOwnerGroups answered by one pass over the records
  int radix_sorts = 0;      // pattern answers of 4096 matches or more from the index
  int number_index = 0;     // LastByNumber questions
  int sorts = 0;            // RowSorter sorts compared
  int searches = 0;         // RunSearch outcomes compared
  int colliding_names = 0;  // names whose hash an earlier different name has
  int shared_numbers = 0;   // records whose number an earlier record has
};

// Returns the first difference found (empty when none). coverage, when
// given, counts what the input reached.
std::string CheckSearchPaths(const uint8_t* data, size_t size, SearchCoverage* coverage = nullptr);

}  // namespace abonix

#endif  // ABONIX_FUZZ_SEARCH_CHECK_H_
