/*
 * Builds a base title from the window's current caption and a record count, then rewrites the
 * window title from that base with status or prompt text, converting to and from Windows-1251.
 * SetBase should run first.
 */
#include "app/title_line.h"

#include <QWidget>

#include "search/status_text.h"
#include "ui/qt_text.h"

namespace abonix {

TitleLine::TitleLine(QWidget* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("titleLine"));
}

void TitleLine::SetBase(int record_count) {
  base_ = BaseTitle(ToCp1251(window_->windowTitle()), record_count);
}

void TitleLine::SetStatus(int found, int value, bool percent) {
  window_->setWindowTitle(FromCp1251(StatusText(base_, found, value, percent)));
}

void TitleLine::ShowPrompt(const std::string& text) {
  window_->setWindowTitle(FromCp1251(PromptText(base_, text)));
}

void TitleLine::OnMenuSelect(int item_id) {
  if (MenuItemHasPrompt(item_id)) {
    ShowPrompt(MenuPrompt(item_id));
  } else {
    // A found count of -1 asks for the idle title, so closing the menu (item 0) or an item without
    // a prompt restores it.
    SetStatus(-1, -1, false);
  }
}

}  // namespace abonix
