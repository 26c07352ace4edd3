/*
 * Builds the customer editor: main contact fields plus a member group, with 保存 gathering every
 * field into a CustomerRecord for masterdata::SaveCustomer. fill() loads an existing record and
 * keeps its name to pass as previousName; without fill that name stays empty. The member-type
 * combo ends with a create-new entry that opens TForm_ADDhy. m_memberTypeIndex remembers the prior
 * choice so a cancelled creation can restore it. F5 in the member number field is caught by the
 * event filter and reads a card into that field.
 */
#include "tform_dx_edit.h"

#include "core/masterdata/messages.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "focushighlighter.h"
#include "tform_addhy.h"
#include "ui/common/numberfield.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

namespace {

// Creates a named line edit under the given parent; the member fields use the group box as their
// parent.
QLineEdit *Field(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TForm_DX_edit::TForm_DX_edit(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    // The opener replaces the caption with what it does (创建新客户, 修改客户信息).
    setObjectName(msg::kEditorCounterpartCaption);
    setWindowTitle(msg::kEditorCounterpartCaption);
    setModal(true);
    // Created in Tab order: the main fields top to bottom, then the member page, then the
    // buttons.
    m_name = Field(this, "name");
    m_name->setValidator(NameFilter(m_name));
    m_contact = Field(this, "contact");
    m_telephone = Field(this, "telephone");
    m_address = Field(this, "address");
    const masterdata::AreaChoices areas = masterdata::EditorAreas(session);
    m_area = new QComboBox(this);
    m_area->setObjectName(QStringLiteral("area"));
    // Whether free typing is allowed comes from EditorAreas. NoInsert keeps typed areas out of the
    // list, and index -1 leaves the combo blank until it is chosen or filled.
    m_area->setEditable(areas.typingAllowed);
    m_area->setInsertPolicy(QComboBox::NoInsert);
    m_area->addItems(areas.areas);
    m_area->setCurrentIndex(-1);

    auto *member = new QGroupBox(msg::kMemberPage, this);
    member->setObjectName(QStringLiteral("memberPage"));
    m_memberType = new QComboBox(member);
    m_memberType->setObjectName(QStringLiteral("memberType"));
    m_memberType->addItems(masterdata::MemberTypeNames(session));
    // Appended after the stored types, so the create-new entry always sits at the last index;
    // memberTypeChosen and selectMemberType rely on that.
    m_memberType->addItem(msg::kNewMemberTypeEntry);
    m_memberType->setCurrentIndex(-1);
    // activated fires only on a user choice, not on setCurrentIndex, so restoring an index in
    // memberTypeChosen does not reopen the dialog.
    connect(m_memberType, &QComboBox::activated, this, &TForm_DX_edit::memberTypeChosen);
    m_points = Field(member, "points");
    m_points->setText(QStringLiteral("0"));
    MakeNumberField(m_points);
    m_memberNumber = Field(member, "memberNumber");
    // The dialog watches this field's key presses to catch F5.
    m_memberNumber->installEventFilter(this);
    m_birthday = Field(member, "birthday");
    // Allows up to ten digits and dashes; whether the text is a real date is not checked here.
    m_birthday->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9-]{0,10}")), m_birthday));

    auto *memberGrid = new QGridLayout(member);
    memberGrid->addWidget(new QLabel(msg::kMemberTypeLabel, member), 0, 0);
    memberGrid->addWidget(m_memberType, 0, 1);
    memberGrid->addWidget(new QLabel(msg::kPointsLabel, member), 1, 0);
    memberGrid->addWidget(m_points, 1, 1);
    memberGrid->addWidget(new QLabel(msg::kMemberNumberLabel, member), 2, 0);
    memberGrid->addWidget(m_memberNumber, 2, 1);
    memberGrid->addWidget(new QLabel(msg::kBirthdayLabel, member), 3, 0);
    memberGrid->addWidget(m_birthday, 3, 1);

    auto *grid = new QGridLayout;
    auto *nameLabel =
        new QLabel(msg::kNameLabel + QStringLiteral("<font color=red>*</font>"), this);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(msg::kContactLabel, this), 1, 0);
    grid->addWidget(m_contact, 1, 1);
    grid->addWidget(new QLabel(msg::kTelephoneLabel, this), 2, 0);
    grid->addWidget(m_telephone, 2, 1);
    grid->addWidget(new QLabel(msg::kAddressLabel, this), 3, 0);
    grid->addWidget(m_address, 3, 1);
    grid->addWidget(new QLabel(msg::kAreaLabel, this), 4, 0);
    grid->addWidget(m_area, 4, 1);
    grid->setColumnMinimumWidth(1, 260);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *saveButton = AddDialogButton(bar, this, msg::kSaveCommand, "save");
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &TForm_DX_edit::save);
    QPushButton *exitButton = AddDialogButton(bar, this, msg::kExitEscCommand, "exit");
    connect(exitButton, &QPushButton::clicked, this, &TForm_DX_edit::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(member);
    layout->addLayout(bar);

    const QList<QWidget *> order = {m_name,     m_contact,    m_telephone, m_address,
                                    m_area,     m_memberType, m_points,    m_memberNumber,
                                    m_birthday, saveButton,   exitButton};
    // Links each entry to the next: name to contact, contact to telephone, and so on through to
    // the exit button.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    auto *highlighter = new FocusHighlighter(this);
    // Highlights every entry except the last two, which are the save and exit buttons.
    for (QWidget *field : order.mid(0, order.size() - 2))
        highlighter->watch(field);
    m_name->setFocus();
}

void TForm_DX_edit::fill(const masterdata::CustomerRecord &record)
{
    m_previousName = record.name;
    m_name->setText(record.name);
    m_contact->setText(record.contact);
    m_telephone->setText(record.telephone);
    m_address->setText(record.address);
    // An editable combo takes the stored text directly.
    if (m_area->isEditable()) {
        m_area->setEditText(record.area);
    } else if (!record.area.isEmpty()) {
        // An area outside the offered list still shows, so a save does not drop it.
        if (m_area->findText(record.area) < 0)
            m_area->addItem(record.area);
        // After the possible add, findText always finds the entry, so a non-empty area ends up
        // selected. An empty area on a fixed list keeps the blank index.
        m_area->setCurrentIndex(m_area->findText(record.area));
    }
    selectMemberType(record.memberType);
    m_points->setText(record.pointsText);
    m_memberNumber->setText(record.memberNumber);
    m_birthday->setText(record.birthday);
}

void TForm_DX_edit::selectMemberType(const QString &type)
{
    // An empty type clears the selection.
    if (type.isEmpty()) {
        m_memberType->setCurrentIndex(-1);
    } else {
        int index = m_memberType->findText(type);
        // A type that is not listed, or that matches the create-new entry's text, is inserted just
        // before that entry so the entry stays last. With types A and B and the entry at index 2,
        // an unknown C goes in at 2 and the entry moves to 3.
        if (index < 0 || index == m_memberType->count() - 1) {
            index = m_memberType->count() - 1;
            m_memberType->insertItem(index, type);
        }
        m_memberType->setCurrentIndex(index);
    }
    // Records the selection as the one to restore after a cancelled creation.
    m_memberTypeIndex = m_memberType->currentIndex();
}

// The last entry creates a type; a dialog left without one gives back the entry chosen
// before.
void TForm_DX_edit::memberTypeChosen(int index)
{
    if (index == m_memberType->count() - 1) {
        TForm_ADDhy dialog(m_session, this);
        // Acceptance with an empty name counts as a cancel. The combo goes back to the earlier
        // entry instead of showing the create-new text.
        if (dialog.exec() != QDialog::Accepted || dialog.addedName().isEmpty()) {
            m_memberType->setCurrentIndex(m_memberTypeIndex);
            m_memberType->setFocus();
            return;
        }
        // The new name is inserted before the create-new entry if not yet listed, then selected;
        // this also updates the restore index.
        selectMemberType(dialog.addedName());
    } else {
        m_memberTypeIndex = index;
    }
    // Both successful paths move on to the member number.
    m_memberNumber->setFocus();
}

void TForm_DX_edit::readMemberCard()
{
    // An empty result leaves any number already typed.
    const QString card = ReadMemberCard(m_session, this, true);
    if (!card.isEmpty())
        m_memberNumber->setText(card);
}

bool TForm_DX_edit::eventFilter(QObject *watched, QEvent *event)
{
    // Only F5 on the member number is consumed; every other event gets the default handling.
    if (watched == m_memberNumber && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        readMemberCard();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_DX_edit::save()
{
    masterdata::CustomerRecord record;
    record.name = m_name->text();
    // Empty for a new customer; the loaded name after fill.
    record.previousName = m_previousName;
    record.contact = m_contact->text();
    record.telephone = m_telephone->text();
    record.address = m_address->text();
    // A fixed-list combo with nothing selected gives empty text, so an unset area or member type
    // is saved as empty.
    record.area = m_area->currentText();
    record.memberType = m_memberType->currentText();
    record.memberNumber = m_memberNumber->text();
    record.pointsText = m_points->text();
    record.birthday = m_birthday->text();
    // Any result other than Saved keeps the dialog open with the fields as typed.
    if (masterdata::SaveCustomer(m_session, record) != masterdata::CustomerSave::Saved)
        return;
    // The name as typed, which the opener reads through savedName after exec.
    m_saved = record.name;
    accept();
}

} // namespace fm::ui
