/*
 * Reads and writes what the viewer keeps between runs through QSettings, under one organisation
 * and application name. The window placement is five integers in one group and the last export
 * folder sits in another. PlanRestore turns a stored placement into the steps a restore takes.
 * Each read or write opens its own QSettings object, so the calls need no order among themselves.
 */
#include "app/placement.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace abonix {
namespace {

constexpr char kOrganisation[] = "Lunavik";
constexpr char kApplication[] = "Abonix";
constexpr char kGroup[] = "Window";
constexpr char kExportGroup[] = "Export";
constexpr char kFolderKey[] = "folder";

// A value that is missing from the group, or that does not convert to an integer, reads as 0,
// which PlanRestore treats as nothing stored.
int ReadInt(const QSettings& settings, const char* key) {
  bool ok = false;
  const int value = settings.value(QLatin1String(key)).toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

RestorePlan PlanRestore(const StoredPlacement& stored) {
  RestorePlan plan;
  // The size is only looked at inside this branch, so a stored size without a positive position is
  // ignored. Example: x 1700, y 300, w 0, h 500, z 1 gives a move to (1, 300), no resize and a
  // maximise.
  if (stored.x > 0 && stored.y > 0) {
    plan.move = true;
    plan.position = QPoint(stored.x > 1600 ? 1 : stored.x, stored.y > 1200 ? 1 : stored.y);
    plan.resize = stored.w != 0 && stored.h != 0;
    if (plan.resize) plan.size = QSize(stored.w, stored.h);
  }
  plan.maximize = stored.z != 0;
  return plan;
}

StoredPlacement ReadPlacement() {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  settings.beginGroup(QLatin1String(kGroup));
  StoredPlacement stored;
  stored.x = ReadInt(settings, "x");
  stored.y = ReadInt(settings, "y");
  stored.w = ReadInt(settings, "w");
  stored.h = ReadInt(settings, "h");
  stored.z = ReadInt(settings, "z");
  return stored;
}

void WritePlacement(const StoredPlacement& placement) {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  settings.beginGroup(QLatin1String(kGroup));
  settings.setValue(QStringLiteral("x"), placement.x);
  settings.setValue(QStringLiteral("y"), placement.y);
  settings.setValue(QStringLiteral("w"), placement.w);
  settings.setValue(QStringLiteral("h"), placement.h);
  settings.setValue(QStringLiteral("z"), placement.z);
  settings.endGroup();
  // Flushed at once rather than left for QSettings to write later.
  settings.sync();
}

QString ReadSaveFolder() {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  settings.beginGroup(QLatin1String(kExportGroup));
  const QString last = settings.value(QLatin1String(kFolderKey)).toString();
  // A remembered folder that has since been removed falls through to the documents folder.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void WriteSaveFolder(const QString& folder) {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
  settings.beginGroup(QLatin1String(kExportGroup));
  settings.setValue(QLatin1String(kFolderKey), folder);
  settings.endGroup();
  settings.sync();
}

}  // namespace abonix
