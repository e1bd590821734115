// The About text: the lines the About window shows and `zvon find` prints for
// the About request, top to bottom (UTF-8).
#ifndef ABONIX_RES_ABOUT_H_
#define ABONIX_RES_ABOUT_H_

#include "res/version.h"

namespace abonix {

struct AboutLine {
  const char* text;
  bool greyed;  // shown dimmed in the window
};

inline constexpr AboutLine kAboutLines[] = {
    {"Abonix viewer", false},
    {"Version " ABONIX_VERSION " release", false},
    {"Lunavik, 2024", false},
    {"abonix@lunavik.example", true},
};

}  // namespace abonix

#endif  // ABONIX_RES_ABOUT_H_
