#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "dialogs/SingleLineEdit.h"
#include "res/resource.h"
#include "ui/PasswordDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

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
        QVERIFY(!Button(dialog, IDC_BUTTON_EYE)->isChecked());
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
        // OK and Cancel stand on one row, the same size.
        const QRect ok = Button(&dialog, IDC_BUTTON_OK)->geometry();
        const QRect cancel = Button(&dialog, IDC_BUTTON_CANCEL)->geometry();
        QCOMPARE(cancel.y(), ok.y());
        QCOMPARE(cancel.size(), ok.size());
        QVERIFY(cancel.left() > ok.right());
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
        QCOMPARE(Run(dialog, [](QWidget* w) { Button(qobject_cast<CPasswordDlg*>(w), IDC_BUTTON_OK)->click(); }),
                 int(QDialog::Accepted));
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
            QCOMPARE(Run(dialog,
                         [way](QWidget* w) {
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
        const Qt::InputMethodHints hints = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
            | Qt::ImhNoAutoUppercase;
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

    // Masked or shown, no key takes the text out: the clipboard keeps what it held, cutting
    // removes nothing, deleting to the end copies nothing, and the field's menu offers neither.
    // Run under X11 too, where the desktop's keys differ.
    void passwordNeverReachesTheClipboard()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        dialog.show();
        CSingleLineEdit* field = Field(&dialog);
        field->setFocus();
        QClipboard* clipboard = QApplication::clipboard();
        const QString before = QStringLiteral("held before");
        for (bool shown : {true, false}) {
            if (dialog.m_bShowPassword != shown)
                dialog.OnBnClickedEye();
            field->setText(QStringLiteral("pass word"));
            clipboard->setText(before);
            for (const QKeySequence& key :
                 {QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Cut),
                  QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}) {
                field->selectAll();
                QTest::keySequence(field, key);
                QCOMPARE(clipboard->text(), before);
                QCOMPARE(field->text(), QStringLiteral("pass word"));
            }
            // Where the desktop binds it (X11: Ctrl+K), deleting to the end copies nothing.
            for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine)) {
                field->setText(QStringLiteral("pass word"));
                field->setCursorPosition(4);
                QTest::keySequence(field, key);
                QCOMPARE(field->text(), QStringLiteral("pass"));
                QCOMPARE(clipboard->text(), before);
            }

            field->selectAll();
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(field, &request);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QStringList items;
            for (QAction* action : menu->actions())
                items.append(action->text().section(u'\t', 0, 0));
            QVERIFY2(items.contains(QLineEdit::tr("&Paste")), qPrintable(items.join(u' ')));
            QVERIFY(!items.contains(QLineEdit::tr("&Copy")));
            QVERIFY(!items.contains(QLineEdit::tr("Cu&t")));
            menu->close();
        }
        QVERIFY(!field->dragEnabled());
        clipboard->clear();
    }

    // Under X11 (xcb) only: whatever selects the shown password, by mouse or keys, leaves the
    // primary selection as it was, while the field itself holds the selection to type over.
    void shownPasswordIsNeverOfferedAsPrimary()
    {
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("no selection clipboard on this platform (run under X11)");
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CSingleLineEdit* field = Field(&dialog);
        field->setFocus();
        dialog.OnBnClickedEye();
        const QString before = QStringLiteral("held before");
        clipboard->setText(before, QClipboard::Selection);
        const QPoint inFirstWord(field->contentsRect().left() + 2
                                     + field->fontMetrics().horizontalAdvance(QStringLiteral("pa")),
                                 field->height() / 2);

        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"double click",
             [&] {
                 // The test's double click stops at the second press; the button comes up after it.
                 QTest::mouseDClick(field, Qt::LeftButton, {}, inFirstWord);
                 QTest::mouseRelease(field, Qt::LeftButton, {}, inFirstWord);
             }},
            {"drag",
             [&] {
                 QTest::mousePress(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
                 QMouseEvent move(QEvent::MouseMove, QPointF(field->width() - 4, field->height() / 2),
                                  field->mapToGlobal(QPointF(field->width() - 4, field->height() / 2)), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(field, &move);
                 QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
             }},
            {"shift+left", [&] { QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier); }},
            {"shift+home", [&] { QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier); }},
            {"ctrl+shift+left", [&] { QTest::keyClick(field, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); }},
            {"select all", [&] { QTest::keySequence(field, QKeySequence::SelectAll); }},
            // Keys the toolkit knows that leave a selection as it was.
            {"undo with nothing to undo",
             [&] {
                 field->selectAll();
                 QTest::keySequence(field, QKeySequence::Undo);
             }},
            {"ctrl+up",
             [&] {
                 field->selectAll();
                 QTest::keyClick(field, Qt::Key_Up, Qt::ControlModifier);
             }},
        };
        for (const auto& [name, way] : ways) {
            field->setText(QStringLiteral("pass word"));
            field->setCursorPosition(9);
            way();
            QVERIFY2(field->hasSelectedText(), name);
            QCOMPARE(field->text(), QStringLiteral("pass word"));
            QTest::qWait(20);
            QVERIFY2(clipboard->text(QClipboard::Selection) == before, name);
        }
        // A middle click still pastes the primary selection.
        field->setText(QString());
        QTest::mouseClick(field, Qt::MiddleButton, {}, inFirstWord);
        QCOMPARE(field->text(), before);
        clipboard->clear(QClipboard::Selection);
    }

    // Under X11 only: when the dialog goes, a primary selection of this program that holds a
    // part of the password is dropped; any other is left alone.
    void closingDropsThePasswordFromThePrimarySelection()
    {
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("no selection clipboard on this platform (run under X11)");
        for (const auto& [offered, kept] :
             {std::pair{QStringLiteral("cret"), false}, std::pair{QStringLiteral("note"), true}}) {
            CPasswordDlg dialog(nullptr);
            dialog.Create();
            Field(&dialog)->setText(QStringLiteral("secret"));
            clipboard->setText(offered, QClipboard::Selection);
            Field(&dialog)->ClearAndWipe();
            QCOMPARE(clipboard->text(QClipboard::Selection), kept ? offered : QString());
        }
        clipboard->clear(QClipboard::Selection);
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
    }

    // The show/hide button is a toggle to a screen reader (the toolkit tells it of each change of
    // a checkable button's state): its name stays, its state is checked while the password is
    // shown, pressed or called.
    void eyeButtonIsAToggleAReaderHears()
    {
        CPasswordDlg dialog(nullptr);
        dialog.Create();
        QPushButton* button = Button(&dialog, IDC_BUTTON_EYE);
        QAccessibleInterface* eye = QAccessible::queryAccessibleInterface(button);
        QVERIFY(eye->state().checkable);
        QVERIFY(!eye->state().checked);
        QCOMPARE(eye->role(), QAccessible::CheckBox);
        for (bool shown : {true, false, true}) {
            if (shown)
                button->click();
            else
                dialog.OnBnClickedEye();
            QCOMPARE(dialog.m_bShowPassword, shown);
            QCOMPARE(eye->state().checked, shown);
            QCOMPARE(eye->text(QAccessible::Name), QStringLiteral("パスワードを表示"));
            QCOMPARE(button->text(), shown ? QStringLiteral("🙈") : QStringLiteral("👁"));
        }
    }
};

QTEST_MAIN(TestPasswordDialog)
#include "tst_password_dialog.moc"
