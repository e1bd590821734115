// A group box drawn as the platform draws one: an etched frame whose top line
// runs through the middle of the caption, with the caption cut into it.
#ifndef ABONIX_UI_GROUP_FRAME_H_
#define ABONIX_UI_GROUP_FRAME_H_

#include <QGroupBox>

namespace abonix {

class CGroupFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit CGroupFrame(const QString& caption, QWidget* parent = nullptr);

  // Where the frame's top line runs, in the box's coordinates: the middle of
  // the caption's line.
  int TopLineY() const;
  // The caption's rectangle, empty without a caption.
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace abonix

#endif  // ABONIX_UI_GROUP_FRAME_H_
