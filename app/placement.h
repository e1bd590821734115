// What the viewer keeps between runs, in the settings of organisation
// "Lunavik", application "Abonix": the main window's placement, five integers
// in the group "Window", and the folder of the last export.
#ifndef ABONIX_APP_PLACEMENT_H_
#define ABONIX_APP_PLACEMENT_H_

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace abonix {

// Outer rectangle in screen pixels and whether the window was maximised.
struct StoredPlacement {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int z = 0;
};

// What a restore does with stored values.
struct RestorePlan {
  bool move = false;  // to position
  QPoint position;
  bool resize = false;  // to size (outer)
  QSize size;
  bool maximize = false;
};

// Only a position with x > 0 and y > 0 is applied, y above 1200 and x above
// 1600 becoming 1; the size only when w and h are both non-zero; the
// maximised flag in any case.
RestorePlan PlanRestore(const StoredPlacement& stored);

// Missing or non-numeric values read as 0.
StoredPlacement ReadPlacement();
void WritePlacement(const StoredPlacement& placement);

// The rectangle stored for a minimised window: where Windows parks one, off
// the screen with a caption's size. Its coordinates are not positive, so the
// next start keeps the default placement.
inline constexpr QRect kMinimisedRect{-32000, -32000, 160, 28};

// The folder the save dialog opens in: that of the last successful save while
// it exists, else the user's documents folder, else the home folder.
QString ReadSaveFolder();
// Remembers the folder of a file just saved.
void WriteSaveFolder(const QString& folder);

}  // namespace abonix

#endif  // ABONIX_APP_PLACEMENT_H_
