// Qt's standard texts read in Russian whatever the locale (the test runs under
// LANG=C): the save dialog, its overwrite question and the message boxes.
#include "ui/standard_texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/gui/gui_fixture.h"
#include "ui/presenter.h"

using namespace abonix;

namespace {

// Strips the '&' mnemonic markers and sorts the texts, so comparisons ignore both mnemonics and
// button order; "&Yes" and "&No" give {"No", "Yes"}.
QStringList ButtonTexts(const QList<QAbstractButton*>& buttons) {
  QStringList texts;
  for (const QAbstractButton* button : buttons) texts << button->text().remove(QLatin1Char('&'));
  texts.sort();
  return texts;
}

// What a Yes/No message box of the viewer shows on its buttons.
QStringList QuestionButtons() {
  QStringList texts;
  // The handler is set before ShowMessage is called, because that call returns only with an
  // answer, which has to come from this handler.
  AnswerNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A modal that is not a message box is left alone, and texts stays empty.
    if (box == nullptr) return;
    texts = ButtonTexts(box->buttons());
    // Clicking No matches the answer that is checked after ShowMessage returns.
    box->button(QMessageBox::No)->click();
  });
  const MessageAnswer answer = CurrentPresenter().ShowMessage(
      nullptr, QStringLiteral("?"), MessageIcon::kQuestion, MessageButtons::kYesNo);
  // The extra entry makes the caller's comparison fail when the box gave any answer other than No.
  if (answer != MessageAnswer::kNo) texts << QStringLiteral("(not answered No)");
  return texts;
}

}  // namespace

class StandardTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutTheTranslationFileQtsEnglishStays();
  void messageBoxButtonsAreRussian();
  void saveDialogAndItsOverwriteQuestionAreRussian();
};

// Runs first: nothing is installed yet.
void StandardTextsTest::withoutTheTranslationFileQtsEnglishStays() {
  QTemporaryDir empty;
  // The empty directory holds no translation file, so installing must report false and Qt's
  // English button texts stay.
  QVERIFY(!InstallRussianStandardTexts(qApp, empty.path()));
  QCOMPARE(QuestionButtons(), (QStringList{"No", "Yes"}));
}

void StandardTextsTest::messageBoxButtonsAreRussian() {
  // With no directory given, the installation is expected to find the translation on its own and
  // succeed.
  QVERIFY(InstallRussianStandardTexts(qApp));
  QCOMPARE(QuestionButtons(), (QStringList{"Да", "Нет"}));

  QStringList ok;
  AnswerNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    ok = ButtonTexts(box->buttons());
    // A kOk box is expected to have just the one button, which the one-element comparison below
    // also checks.
    box->buttons().first()->click();
  });
  CurrentPresenter().ShowMessage(nullptr, QStringLiteral("!"), MessageIcon::kStop,
                                 MessageButtons::kOk);
  QCOMPARE(ok, QStringList{"ОК"});
}

void StandardTextsTest::saveDialogAndItsOverwriteQuestionAreRussian() {
  QTemporaryDir dir;
  // An existing rows.txt makes accepting that name raise the overwrite question.
  QFile existing(dir.filePath(QStringLiteral("rows.txt")));
  QVERIFY(existing.open(QIODevice::WriteOnly));
  existing.close();

  QFileDialog dialog;
  SaveRequest request;
  request.name_filters = QStringList{QStringLiteral("Text files (*.txt)")};
  request.default_suffix = QStringLiteral("txt");
  ConfigureSaveDialog(&dialog, request);
  // The object names looked up below, buttonBox and fileNameEdit, belong to Qt's widget dialog,
  // which this option forces.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDirectory(dir.path());
  dialog.open();
  // open() returns at once, so the test waits until the dialog is on screen before inspecting it.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));

  QCOMPARE(dialog.windowTitle(), QStringLiteral("Сохранить как"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QVERIFY(buttons);
  QCOMPARE(ButtonTexts(buttons->buttons()), (QStringList{"Отмена", "Сохранить"}));

  // Accepting the name of an existing file asks first.
  QString question;
  QStringList answers;
  // The handler is set before Return is pressed, because the question opens modally from that key
  // press.
  AnswerNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    question = box->text();
    answers = ButtonTexts(box->buttons());
    box->button(QMessageBox::No)->click();
  });
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setText(QStringLiteral("rows.txt"));
  QTest::keyClick(name, Qt::Key_Return);
  // Polls the event loop until the handler has stored the question.
  QTRY_VERIFY(!question.isEmpty());
  // On failure, the question's actual text is printed.
  QVERIFY2(question.contains(QStringLiteral("rows.txt")) &&
               question.contains(QStringLiteral("уже существует")),
           qPrintable(question));
  QCOMPARE(answers, (QStringList{"Да", "Нет"}));
  QVERIFY(dialog.isVisible());  // answered No: the dialog stays
  // Closes the dialog that stayed open after the No answer.
  dialog.reject();
}

// Creates the application and runs the slots in their declared order; the first test depends on
// this, since the translation it must not find is installed for the whole application.
QTEST_MAIN(StandardTextsTest)
#include "standard_texts_test.moc"
