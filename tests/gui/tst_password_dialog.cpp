#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "dialogs/SingleLineEdit.h"
#include "res/resource.h"
#include "ui/PasswordDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

namespace {

CSingleLineEdit* Field(CPasswordDlg* dialog)
{
    return dialog->Find<CSingleLineEdit>(IDC_EDIT_PASSWORD);
}

QPushButton* Button(CPasswordDlg* dialog, const char* name)
{
    return dialog->Find<QPushButton>(name);
}

// Runs one password dialog modally with the given step and returns its result.
int Run(CPasswordDlg& dialog, ModalScript::Step step)
{
    ModalScript script;
    script.Then([step](QWidget* widget) {
        auto* dialog = qobject_cast<CPasswordDlg*>(widget);
        QVERIFY(dialog != nullptr);
        // Every run starts masked and empty, the focus in the field.
        QCOMPARE(Field(dialog)->text(), QString());
        QCOMPARE(Field(dialog)->echoMode(), QLineEdit::Password);
        QCOMPARE(Field(dialog)->GetPasswordChar(), u'\u25CF');
        QCOMPARE(Button(dialog, IDC_BUTTON_EYE)->text(), QStringLiteral("👁"));
        QCOMPARE(dialog->focusWidget(), Field(dialog));
        step(widget);
    });
    const int result = dialog.DoModal();
    [&] { VERIFY_SCRIPT(script); }();
    return result;
}

} // namespace

class TestPasswordDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void templateLayout()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("パスワード入力"));
        QCOMPARE(Button(&dialog, IDC_BUTTON_OK)->text(), QStringLiteral("OK"));
        QCOMPARE(Button(&dialog, IDC_BUTTON_CANCEL)->text(), QStringLiteral("キャンセル"));
        QVERIFY(!Button(&dialog, IDC_BUTTON_OK)->isDefault());
        QVERIFY(!Button(&dialog, IDC_BUTTON_OK)->autoDefault());
        // Cancel stands one dialog unit lower than OK.
        QVERIFY(Button(&dialog, IDC_BUTTON_CANCEL)->y() > Button(&dialog, IDC_BUTTON_OK)->y());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void enterInTheFieldIsOkAndTakesTheTextExactly()
    {
        CPasswordDlg dialog(nullptr);
        const int result = Run(dialog, [](QWidget* widget) {
            auto* d = qobject_cast<CPasswordDlg*>(widget);
            QTest::keyClicks(Field(d), QStringLiteral("  pass word "));
            QTest::keyClick(Field(d), Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.m_strPassword, QStringLiteral("  pass word "));
    }

    void emptyPasswordIsAccepted()
    {
        CPasswordDlg dialog(nullptr);
        QCOMPARE(Run(dialog, [](QWidget* w) { Button(qobject_cast<CPasswordDlg*>(w), IDC_BUTTON_OK)->click(); }), int(QDialog::Accepted));
        QCOMPARE(dialog.m_strPassword, QString());
    }

    void cancelEscapeAndCloseBoxGiveCancel()
    {
        const std::vector<ModalScript::Step> ways = {
            [](QWidget* w) { Button(qobject_cast<CPasswordDlg*>(w), IDC_BUTTON_CANCEL)->click(); },
            [](QWidget* w) { QTest::keyClick(Field(qobject_cast<CPasswordDlg*>(w)), Qt::Key_Escape); },
            [](QWidget* w) { w->close(); },
        };
        for (const ModalScript::Step& way : ways) {
            CPasswordDlg dialog(nullptr);
            QCOMPARE(Run(dialog, [way](QWidget* w) {
                         QTest::keyClicks(Field(qobject_cast<CPasswordDlg*>(w)), QStringLiteral("secret"));
                         way(w);
                     }),
                     QDialog::Rejected);
            QCOMPARE(dialog.m_strPassword, QString());
        }
    }

    void eyeButtonShowsAndHidesAndKeepsTheFocus()
    {
        CPasswordDlg first(nullptr);
        const int result = Run(first, [](QWidget* widget) {
            auto* d = qobject_cast<CPasswordDlg*>(widget);
            QTest::keyClicks(Field(d), QStringLiteral("abc"));
            QPushButton* eye = Button(d, IDC_BUTTON_EYE);
            QTest::mouseClick(eye, Qt::LeftButton);
            QCOMPARE(Field(d)->echoMode(), QLineEdit::Normal);
            QCOMPARE(eye->text(), QStringLiteral("🙈"));
            QCOMPARE(d->focusWidget(), eye);
            // Enter now presses the eye again instead of OK.
            QTest::keyClick(d, Qt::Key_Return);
            QVERIFY(d->isVisible());
            QCOMPARE(Field(d)->echoMode(), QLineEdit::Password);
            QCOMPARE(eye->text(), QStringLiteral("👁"));
            QTest::keyClick(d, Qt::Key_Return);
            QCOMPARE(Field(d)->text(), QStringLiteral("abc"));
            // OK in the shown state returns the same text.
            Button(d, IDC_BUTTON_OK)->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(first.m_strPassword, QStringLiteral("abc"));

        // A later run starts masked and empty again (checked by Run).
        CPasswordDlg second(nullptr);
        QCOMPARE(Run(second, ModalScript::Cancel()), int(QDialog::Rejected));
    }

    // Masked or shown, no input method is enabled or told any of the text (the toolkit's IBus
    // plugin passes no hints, and the input method may learn what it is given); a password
    // can still be pasted.
    void passwordFieldIsClosedToInputMethodsAndTakesPastes()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        dialog.show();
        CSingleLineEdit* field = Field(&dialog);
        field->setFocus();
        const Qt::InputMethodHints hints =
            Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        for (bool shown : {false, true, false}) {
            if (dialog.m_bShowPassword != shown)
                dialog.OnBnClickedEye();
            QCOMPARE(field->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
            field->clear();
            QApplication::clipboard()->setText(QStringLiteral("ひみつpw"));
            QTest::keySequence(field, QKeySequence::Paste);
            QCOMPARE(field->text(), QStringLiteral("ひみつpw"));
            QVERIFY(!field->testAttribute(Qt::WA_InputMethodEnabled));
            QCOMPARE(field->inputMethodHints() & hints, hints);
            QCOMPARE(field->inputMethodQuery(Qt::ImEnabled).toBool(), false);
            QCOMPARE(Qt::InputMethodHints(field->inputMethodQuery(Qt::ImHints).toInt()) & hints, hints);
            for (Qt::InputMethodQuery query : {Qt::ImSurroundingText, Qt::ImCurrentSelection, Qt::ImTextBeforeCursor,
                                               Qt::ImTextAfterCursor, Qt::ImCursorPosition, Qt::ImAnchorPosition})
                QVERIFY2(!field->inputMethodQuery(query).isValid(), qPrintable(QString::number(query)));
        }
        QApplication::clipboard()->clear();
    }

    // The accessibility bridge sends text events, and answers questions about the text, only
    // for an object with a text interface (events themselves cannot be caught offscreen, where
    // accessibility is never active). Masked, the field has none; shown, it reads as text; and
    // while the dialog empties it, even shown, it has none again.
    void maskedPasswordNeverReachesAScreenReader()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        CSingleLineEdit* field = Field(&dialog);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
        QTest::keyClicks(field, QStringLiteral("secret"));
        QVERIFY(reader->state().passwordEdit);
        QCOMPARE(reader->textInterface(), nullptr);
        QCOMPARE(reader->text(QAccessible::Value), QString());

        dialog.OnBnClickedEye();
        QVERIFY(!reader->state().passwordEdit);
        QAccessibleTextInterface* text = reader->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("secret"));
        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), QStringLiteral("secret"));

        QList<bool> readableWhileEmptied;
        const QMetaObject::Connection watch = connect(field, &QLineEdit::textChanged, field, [&] {
            readableWhileEmptied.append(reader->textInterface() != nullptr);
        });
        field->ClearAndWipe();
        disconnect(watch);
        QCOMPARE(field->text(), QString());
        QVERIFY(!readableWhileEmptied.isEmpty());
        QVERIFY(!readableWhileEmptied.contains(true));
        QVERIFY(reader->textInterface() != nullptr);
        // Nothing of the blanks that overwrite the field's history is left to undo.
        QVERIFY(!field->isUndoAvailable());
    }

    void controlsHaveJapaneseAccessibleNames()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Field(&dialog));
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("パスワード"));
        QCOMPARE(field->role(), QAccessible::EditableText);
        QVERIFY(field->state().passwordEdit);

        QAccessibleInterface* eye = QAccessible::queryAccessibleInterface(Button(&dialog, IDC_BUTTON_EYE));
        QCOMPARE(eye->text(QAccessible::Name), QStringLiteral("パスワードを表示"));
        dialog.OnBnClickedEye();
        QCOMPARE(eye->text(QAccessible::Name), QStringLiteral("パスワードを隠す"));
        dialog.OnBnClickedEye();
        QCOMPARE(eye->text(QAccessible::Name), QStringLiteral("パスワードを表示"));
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_password_dialog.moc"
