/*
 * Pushes and pops Qt's stacked override cursor, so nested waits each restore the cursor before
 * them.
 */
#include "ui/wait_cursor.h"

#include <QApplication>

namespace abonix {

void BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void EndWaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace abonix
