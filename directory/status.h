// Status: the outcome of a core operation, either OK or an error carrying the
// message text the user is shown and the icon that goes with it.
#ifndef ABONIX_DIRECTORY_STATUS_H_
#define ABONIX_DIRECTORY_STATUS_H_

#include <string>
#include <utility>

namespace abonix {

// The icon of a message box; the core names it, the viewer draws it.
enum class MessageIcon { kNone, kExclamation, kStop, kQuestion };

class Status {
 public:
  Status() = default;  // OK
  static Status OK() { return Status(); }
  static Status Error(std::string message, MessageIcon icon) {
    return Status(std::move(message), icon);
  }

  bool ok() const { return !error_; }
  // The message text (Windows-1251 bytes; the directory messages are ASCII).
  const std::string& message() const { return message_; }
  MessageIcon icon() const { return icon_; }

 private:
  Status(std::string message, MessageIcon icon)
      : error_(true), message_(std::move(message)), icon_(icon) {}

  bool error_ = false;
  std::string message_;
  MessageIcon icon_ = MessageIcon::kNone;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_STATUS_H_
