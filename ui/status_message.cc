/*
 * Maps a load status or a search outcome to the text and icon the viewer shows, with the core's
 * text passed through FromCp1251.
 */
#include "ui/status_message.h"

#include "ui/qt_text.h"

namespace abonix {

namespace {

MessageIcon StatusIcon(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return MessageIcon::kNone;
    case StatusCode::kCantLoad:
      return MessageIcon::kExclamation;
    case StatusCode::kWrongFormat:
    case StatusCode::kOldVersion:
    case StatusCode::kWrongVersion:
    case StatusCode::kDamaged:
      return MessageIcon::kStop;
  }
  // Any code the switch does not name, including an out-of-range value, gets no icon.
  return MessageIcon::kNone;
}

}  // namespace

ShownMessage StatusMessage(const Status& status) {
  return {FromCp1251(StatusText(status.code())), StatusIcon(status.code())};
}

ShownMessage SearchMessage(const SearchOutcome& outcome) {
  return {FromCp1251(outcome.message),
          outcome.out_of_memory ? MessageIcon::kStop : MessageIcon::kExclamation};
}

}  // namespace abonix
