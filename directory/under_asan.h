// ABONIX_UNDER_ASAN is defined in a build with AddressSanitizer: its shadow
// memory makes a test's limit on the address space meaningless, so the tests
// that set one skip themselves there.
#ifndef ABONIX_DIRECTORY_UNDER_ASAN_H_
#define ABONIX_DIRECTORY_UNDER_ASAN_H_

#if defined(__SANITIZE_ADDRESS__)
#define ABONIX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ABONIX_UNDER_ASAN 1
#endif
#endif

#endif  // ABONIX_DIRECTORY_UNDER_ASAN_H_
