// How the viewer shows the core's failures: the text and the icon of each
// kind of error.
#ifndef ABONIX_UI_STATUS_MESSAGE_H_
#define ABONIX_UI_STATUS_MESSAGE_H_

#include <QString>

#include "directory/status.h"
#include "search/search_command.h"
#include "ui/presenter.h"

namespace abonix {

struct ShownMessage {
  QString text;
  MessageIcon icon = MessageIcon::kNone;
};

// A failed load: its message alone (the system's reason is zvon's to print),
// with the exclamation icon for a file that could not be read and the stop
// icon for one that is no directory of this version or is damaged.
ShownMessage StatusMessage(const Status& status);
// A search's message outcome: a refused input with the exclamation icon, no
// memory with the stop icon.
ShownMessage SearchMessage(const SearchOutcome& outcome);

}  // namespace abonix

#endif  // ABONIX_UI_STATUS_MESSAGE_H_
