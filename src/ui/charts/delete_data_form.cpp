/*
 * Asks for a threshold and a direction for deleting prices and hands both back through the
 * caller's references; the deletion itself is not done here. The constructor builds the form and
 * connects the buttons, and showEvent places it over its owner's window. Only DeleteBtnClick
 * writes results, all three together, once the text has parsed as a number. The referenced
 * variables must live as long as the form can be clicked.
 */
#include "ui/charts/delete_data_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/text_codec.h"
#include "text/conversions.h"
#include "ui/common/frame_placement.h"
#include "ui/common/status_line_label.h"

TDeleteDataForm::TDeleteDataForm(QWidget* parent, double& threshold, bool& above, bool& confirmed)
    : QDialog(parent), threshold_(threshold), above_(above), confirmed_(confirmed)
{
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("Delete Bad Data"));
    // Closing only hides the form, so its lifetime stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("DeleteBox"));
    ExplainLabel = new QLabel(QStringLiteral("This will delete all data in our files above or "
                                             "below a chosen value, for the currently viewed "
                                             "range."),
                              group);
    ExplainLabel->setWordWrap(true);

    AboveButton = new QRadioButton(QStringLiteral("Above"), group);
    AboveButton->setObjectName(QStringLiteral("AboveButton"));
    BelowButton = new QRadioButton(QStringLiteral("Below"), group);
    BelowButton->setObjectName(QStringLiteral("BelowButton"));
    // One direction is chosen from the start, so DeleteBtnClick never meets a form with neither
    // button checked.
    BelowButton->setChecked(true);
    ValueEdit = new QLineEdit(group);
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    DeleteBtn = new QPushButton(QStringLiteral("Confirm"), group);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the value
    // field would then press one. With this off for both buttons, Enter alone cannot confirm a
    // deletion.
    DeleteBtn->setAutoDefault(false);
    QuitBtn = new QPushButton(QStringLiteral("Quit"), group);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    QuitBtn->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Threshold"), group), 0, 0);
    grid->addWidget(AboveButton, 0, 1);
    grid->addWidget(BelowButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Value"), group), 1, 0);
    grid->addWidget(ValueEdit, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(QuitBtn);
    // The layouts above were made without a parent; adding them here gives them their owner.
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(ExplainLabel);
    inside->addLayout(grid);
    inside->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    StatusText = new status_line_label(QStringLiteral("Remove corrupted data from our files"), status);
    status->addWidget(StatusText, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(status);
    layout->setContentsMargins(8, 8, 8, 0);
    setFixedWidth(360);

    connect(AboveButton, &QRadioButton::clicked, this, &TDeleteDataForm::AboveButtonClick);
    connect(BelowButton, &QRadioButton::clicked, this, &TDeleteDataForm::BelowButtonClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TDeleteDataForm::DeleteBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TDeleteDataForm::QuitBtnClick);
    ValueEdit->setFocus();
}

void TDeleteDataForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QWidget* parent = parentWidget())
        place_window_centred_over(*this, *parent->window());
    // Repeated on each show, so a form shown again also starts in the value field.
    ValueEdit->setFocus();
}

void TDeleteDataForm::DeleteBtnClick()
{
    double value = 0.0;
    // Parsing goes into a local, so text that is no number returns with the caller's values
    // untouched and the form still open. Typing 12 with Above checked stores threshold 12, above
    // true and confirmed true.
    if (!try_string_to_double(platform::qstring_to_cp1252(ValueEdit->text()), value))
        return;
    threshold_ = value;
    above_ = AboveButton->isChecked();
    confirmed_ = true;
    accept();
}

void TDeleteDataForm::QuitBtnClick() { reject(); }

void TDeleteDataForm::AboveButtonClick()
{
    // On a click the radio button is already checked; setting both states also makes the slot work
    // when called directly. setChecked does not emit clicked, so the slot does not trigger itself.
    // Focus then returns to the value field for typing.
    AboveButton->setChecked(true);
    BelowButton->setChecked(false);
    ValueEdit->setFocus();
}

void TDeleteDataForm::BelowButtonClick()
{
    BelowButton->setChecked(true);
    AboveButton->setChecked(false);
    ValueEdit->setFocus();
}
