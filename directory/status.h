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
  // An error whose cause the system named too (strerror text, "Is a
  // directory"): the viewer shows the message alone, zvon the reason.
  static Status Error(std::string message, MessageIcon icon, std::string reason) {
    Status status(std::move(message), icon);
    status.reason_ = std::move(reason);
    return status;
  }

  bool ok() const { return !error_; }
  // The message text (Windows-1251 bytes; the directory messages are ASCII).
  const std::string& message() const { return message_; }
  MessageIcon icon() const { return icon_; }
  // The system's reason for the failure; empty when the message says it all.
  const std::string& reason() const { return reason_; }

 private:
  Status(std::string message, MessageIcon icon)
      : error_(true), message_(std::move(message)), icon_(icon) {}

  bool error_ = false;
  std::string message_;
  std::string reason_;
  MessageIcon icon_ = MessageIcon::kNone;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_STATUS_H_
