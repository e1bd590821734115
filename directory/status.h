// Status: the outcome of a core operation, either OK or an error of one kind
// with the detail that goes with it. How an error is shown (its words, its
// icon) is for whoever shows it; StatusText gives the words both faces share.
#ifndef ABONIX_DIRECTORY_STATUS_H_
#define ABONIX_DIRECTORY_STATUS_H_

#include <string>
#include <utility>

namespace abonix {

enum class StatusCode {
  kOk,
  kCantLoad,      // the file could not be read (missing, not a regular file, no memory)
  kWrongFormat,   // no "Zvon" magic
  kOldVersion,    // versions 1-3: made before the converter
  kWrongVersion,  // any other version, or none
  kDamaged,       // counts or strings run past the end of the file
};

class Status {
 public:
  Status() = default;  // OK
  static Status OK() { return Status(); }
  // detail: what the system said about the failure (a strerror text, "not a
  // regular file"); empty when the kind says it all.
  static Status Error(StatusCode code, std::string detail = {}) {
    Status status;
    status.code_ = code;
    status.detail_ = std::move(detail);
    return status;
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string detail_;
};

// The directory's failures, byte for byte as the user sees them.
inline constexpr const char kMsgCantLoad[] = "Can't load database file";
inline constexpr const char kMsgWrongFormat[] = "Wrong format of database file";
inline constexpr const char kMsgOldVersion[] = "Old version of database file\nuse convertor first!";
inline constexpr const char kMsgWrongVersion[] = "Wrong version of database file";
inline constexpr const char kMsgDamaged[] = "Damaged database file";

// The message of a code (ASCII, so Windows-1251 and UTF-8 alike); empty for kOk.
constexpr const char* StatusText(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return "";
    case StatusCode::kCantLoad:
      return kMsgCantLoad;
    case StatusCode::kWrongFormat:
      return kMsgWrongFormat;
    case StatusCode::kOldVersion:
      return kMsgOldVersion;
    case StatusCode::kWrongVersion:
      return kMsgWrongVersion;
    case StatusCode::kDamaged:
      return kMsgDamaged;
  }
  return "";
}

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_STATUS_H_
