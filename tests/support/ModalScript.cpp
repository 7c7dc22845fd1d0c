#include "ModalScript.h"

#include "res/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

ModalScript::ModalScript()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::Poll);
    m_timer.start(5);
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalScript::Poll()
{
    QWidget* widget = QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible() || m_handled.contains(widget))
        return;
    // Entries of deleted dialogs turn null, so a new dialog at the same address is new.
    m_handled.append(widget);
    m_log.append(Describe(widget));
    if (m_steps.empty()) {
        m_unexpected.append(Describe(widget));
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->done(QDialog::Rejected);
        return;
    }
    // Run outside this timer's slot: a step may open a nested dialog, and a timer does not
    // fire again while its own slot is still running.
    QTimer::singleShot(0, this, [step = std::move(m_steps.front()), target = QPointer<QWidget>(widget)] {
        if (target != nullptr)
            step(target);
    });
    m_steps.pop_front();
}

QString ModalScript::Describe(QWidget* widget)
{
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        text = box->text();
    return QStringLiteral("%1: %2: %3")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle(), text);
}

ModalScript& ModalScript::ThenNewPassword(const QString& password)
{
    return Then(TypePassword(password)).Then(Press(QMessageBox::Ok)).Then(TypePassword(password));
}

ModalScript::Step ModalScript::Press(QMessageBox::StandardButton button)
{
    return [button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY2(box != nullptr, "expected a message box");
        QAbstractButton* b = box->button(button);
        QVERIFY2(b != nullptr, "the message box lacks that button");
        b->click();
    };
}

ModalScript::Step ModalScript::Cancel()
{
    return [](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
    };
}

ModalScript::Step ModalScript::TypePassword(const QString& password)
{
    return [password](QWidget* widget) {
        auto* field = widget->findChild<QLineEdit*>(QString::fromLatin1(IDC_EDIT_PASSWORD));
        auto* ok = widget->findChild<QPushButton*>(QString::fromLatin1(IDC_BUTTON_OK));
        QVERIFY2(field != nullptr && ok != nullptr, "expected the password dialog");
        field->setText(password);
        ok->click();
    };
}

ModalScript::Step ModalScript::ChooseFile(const QString& path)
{
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY2(dialog != nullptr, "expected a file dialog");
        // selectFile() is ignored while the name field has the focus: type into it instead.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}
