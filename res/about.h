// The About text: the lines the About window shows, top to bottom (UTF-8), of
// which `zvon find` prints the title lines for the About request.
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
// The lines that name the program and its version, the first ones: what
// `zvon find` answers the About request with.
inline constexpr int kAboutTitleLines = 2;

}  // namespace abonix

#endif  // ABONIX_RES_ABOUT_H_
