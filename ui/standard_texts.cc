#include "ui/standard_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace abonix {
namespace {

// Qt's Russian file leaves the OK button in Latin letters; the platform's
// Russian button reads "ОК".
class CyrillicOk : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(source, "OK") == 0) {
      return QStringLiteral("ОК");
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallRussianStandardTexts(QCoreApplication* app, const QString& folder) {
  const QString where =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto* translator = new QTranslator(app);  // lives as long as the application
  if (!translator->load(QStringLiteral("qtbase_ru"), where) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  // Installed last, asked first.
  QCoreApplication::installTranslator(new CyrillicOk(app));
  return true;
}

}  // namespace abonix
