// The wait cursor over the long operations: scans, name-box loads, sorts and
// the building of the export text. Uses nest.
#ifndef ABONIX_UI_WAIT_CURSOR_H_
#define ABONIX_UI_WAIT_CURSOR_H_

namespace abonix {

void BeginWaitCursor();
void EndWaitCursor();

class WaitCursor {
 public:
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace abonix

#endif  // ABONIX_UI_WAIT_CURSOR_H_
