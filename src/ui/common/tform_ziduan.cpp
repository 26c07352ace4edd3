/*
 * Builds the column-settings dialog for one grid key. A FieldSettingsModel is filled from the
 * stored settings and shown in a table, with a checkbox forbidding hiding and save, initialise and
 * cancel buttons below. Event filters on the table and its viewport let Ctrl+Up, Ctrl+Down and
 * dragging a name reorder rows through moveField. Save and initialise both write through
 * m_environment.settings and then accept, with m_outcome telling which one ran. Cancel rejects and
 * leaves Outcome::Cancelled.
 */
#include "tform_ziduan.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/layout/columnsettings.h"
#include "fieldsettingsmodel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

// Pixel widths of the model's columns in column order. The array is sized by ColumnCount, so a new
// model column needs a width here.
const int kColumnWidths[FieldSettingsModel::ColumnCount] = {100, 135, 35, 70};

} // namespace

TForm_ziduan::TForm_ziduan(const GridEnvironment &environment, const QString &key,
                           Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_environment(environment)
    , m_key(key)
    , m_prompter(prompter)
    , m_model(new FieldSettingsModel(this))
    , m_view(new QTableView(this))
    , m_forbidHiding(new QCheckBox(messages::kFieldSettingsForbidHiding, this))
{
    setWindowTitle(messages::kFieldSettingsCaption);
    auto *title = new QLabel(key + messages::kFieldSettingsTitleSuffix, this);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);

    // Without a settings store, no rows are read into the model.
    if (m_environment.settings) {
        m_model->setRows(
            ReadFieldSettingRows(*m_environment.settings, key, m_environment.context.hiddenFields));
    }
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing start editing the current cell at once.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // With tab navigation off, Tab moves the focus to the next widget instead of the next cell.
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    for (int column = 0; column < FieldSettingsModel::ColumnCount; ++column)
        m_view->horizontalHeader()->resizeSection(column, kColumnWidths[column]);
    // Key presses reach the view and mouse events reach its viewport, so both are watched.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // Starting on the first row's name makes Ctrl+Up and Ctrl+Down work without a click first.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, FieldSettingsModel::NameColumn));
    // The model is told only when the box changes. It starts unchecked and no call is made at
    // start.
    connect(m_forbidHiding, &QCheckBox::toggled, m_model, &FieldSettingsModel::setHidingForbidden);

    auto *note = new QLabel(messages::kFieldSettingsNote, this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_forbidHiding);
    layout->addWidget(note);
    layout->addWidget(createButtons());
    resize(420, 560);
}

TForm_ziduan::~TForm_ziduan() = default;

QWidget *TForm_ziduan::createButtons()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *save = new QPushButton(messages::kFieldSettingsSave, box);
    m_initialise = new QPushButton(messages::kFieldSettingsInitialise, box);
    auto *cancel = new QPushButton(messages::kFieldSettingsCancel, box);
    save->setObjectName(QStringLiteral("saveButton"));
    m_initialise->setObjectName(QStringLiteral("initialiseButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter belongs to the cell editors, so no button reacts to it as the default.
    for (QPushButton *button : {save, m_initialise, cancel})
        button->setAutoDefault(false);
    // Only users accepted by MayInitialiseGridSettings see the initialise button.
    m_initialise->setVisible(MayInitialiseGridSettings(m_environment.userName));
    row->addWidget(m_initialise);
    row->addStretch(1);
    row->addWidget(save);
    row->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, &TForm_ziduan::SaveClick);
    connect(m_initialise, &QPushButton::clicked, this, &TForm_ziduan::InitialiseClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

bool TForm_ziduan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Modifiers are compared for equality, so Ctrl+Shift+Up is not taken. Returning true keeps
        // the view from also moving its current cell.
        if (key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveCurrentRow(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // Every viewport event goes through followDrag, which decides itself whether to consume it.
    if (watched == m_view->viewport())
        return followDrag(event);
    return QDialog::eventFilter(watched, event);
}

void TForm_ziduan::moveCurrentRow(int step)
{
    const QModelIndex current = m_view->currentIndex();
    // When moveField refuses the move, the current cell stays where it was. Otherwise the current
    // cell follows the moved row and keeps its column.
    if (!current.isValid() || !m_model->moveField(current.row(), current.row() + step))
        return;
    m_view->setCurrentIndex(m_model->index(current.row() + step, current.column()));
}

// A row follows the mouse while its name is held, so the operator sees where it lands.
bool TForm_ziduan::followDrag(QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QModelIndex at = m_view->indexAt(mouse->position().toPoint());
    // A press only records the row and is passed on, so the view still selects the cell and may
    // start an edit.
    if (type == QEvent::MouseButtonPress) {
        const bool onName = mouse->button() == Qt::LeftButton && at.isValid()
                            && at.column() == FieldSettingsModel::NameColumn;
        m_dragRow = onName ? at.row() : -1;
        return false;
    }
    // Releasing ends any drag and restores the cursor. The event is still passed on.
    if (type == QEvent::MouseButtonRelease) {
        m_dragRow = -1;
        m_view->viewport()->unsetCursor();
        return false;
    }
    // Moves with no drag armed, or without the left button held, reach the view as usual.
    if (m_dragRow < 0 || !(mouse->buttons() & Qt::LeftButton))
        return false;
    m_view->viewport()->setCursor(Qt::ClosedHandCursor);
    // Each step moves the held row to the row under the mouse, and m_dragRow follows it so the
    // next step starts from its new place. Returning true keeps drag moves from the view.
    if (at.isValid() && at.row() != m_dragRow && m_model->moveField(m_dragRow, at.row())) {
        m_dragRow = at.row();
        m_view->setCurrentIndex(m_model->index(m_dragRow, FieldSettingsModel::NameColumn));
    }
    return true;
}

void TForm_ziduan::SaveClick()
{
    // With no settings store or a failed save, the dialog stays open and the outcome is unchanged.
    if (!m_environment.settings
        || !SaveFieldSettingsWindow(*m_environment.settings, m_key, m_model->rows()))
        return;
    m_outcome = Outcome::Saved;
    accept();
}

void TForm_ziduan::InitialiseClick()
{
    // Without a settings store nothing is cleared, yet the operator is still told, and the dialog
    // accepts as initialised.
    if (m_environment.settings)
        ClearGridSettings(*m_environment.settings, m_key);
    m_prompter.info(messages::kFieldSettingsInitialised, messages::kSystemPromptCaption);
    m_outcome = Outcome::Initialised;
    accept();
}

} // namespace fm::ui
