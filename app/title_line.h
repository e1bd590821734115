// The window title, which is the viewer's status line: the idle text, the
// count found with the progress or the time, or a menu item's prompt.
#ifndef ABONIX_APP_TITLE_LINE_H_
#define ABONIX_APP_TITLE_LINE_H_

#include <QObject>
#include <string>

class QWidget;

namespace abonix {

class TitleLine : public QObject {
  Q_OBJECT

 public:
  // Writes the title of window, whose child it becomes.
  explicit TitleLine(QWidget* window);

  // Takes "<caption> (<n> записей)" as the base of every title from then on.
  void SetBase(int record_count);
  // The base (Windows-1251).
  const std::string& Base() const { return base_; }
  // The idle title (found -1), or the count found with the progress (percent)
  // or the time in milliseconds (value -1: neither).
  void SetStatus(int found, int value, bool percent);
  // The title with a menu item's prompt (Windows-1251).
  void ShowPrompt(const std::string& text);
  // A highlighted menu item (0 when the menu closes): its prompt, or the idle title.
  void OnMenuSelect(int item_id);

 private:
  QWidget* window_;
  std::string base_;
};

}  // namespace abonix

#endif  // ABONIX_APP_TITLE_LINE_H_
