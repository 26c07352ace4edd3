/*
 * Provides the barcode label window: six text fields describing one label, a chooser that fills
 * them from a goods search, and two printing routes. printNow turns the current texts into
 * LabelData. It then either starts the external label program detached or opens the template print
 * dialog filled with a one-table label. OpenBarcodeLabels shows the window modeless and deletes it
 * on close.
 */
#include "tform_dytiaoma.h"

#include "core/common/prompter.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/tform_spinfo.h"
#include "ui/printing/tform_szdymb.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;
namespace keys = masterdata::keys;

QLineEdit *Field(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

tForm_DYtiaoma::tForm_DYtiaoma(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kLabelCaption);
    // Registers the barcode font from the home folder when the window opens; the returned family
    // name is not used here.
    LoadLabelFont(session.folder.home);
    m_name = Field("name");
    m_code = Field("code");
    m_listPrice = Field("listPrice");
    m_salePrice = Field("salePrice");
    m_size = Field("size");
    m_colour = Field("colour");
    auto *form = new QFormLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    QPushButton *browse = AddDialogButton(nameRow, this, msg::kBrowseCommand, "browse");
    connect(browse, &QPushButton::clicked, this, &tForm_DYtiaoma::browse);
    form->addRow(msg::kLabelNameLabel, nameRow);
    form->addRow(msg::kLabelCodeLabel, m_code);
    form->addRow(msg::kLabelListPriceLabel, m_listPrice);
    form->addRow(msg::kLabelSalePriceLabel, m_salePrice);
    form->addRow(msg::kLabelSizeLabel, m_size);
    form->addRow(msg::kLabelColourLabel, m_colour);
    m_oldPrinting = new QCheckBox(msg::kOldLabelPrinting);
    m_oldPrinting->setObjectName(QStringLiteral("oldPrinting"));
    form->addRow(m_oldPrinting);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *print = AddDialogButton(buttons, this, msg::kPrintNowCommand, "print");
    QPushButton *quit = AddDialogButton(buttons, this, msg::kQuitCommand, "quit");
    connect(print, &QPushButton::clicked, this, &tForm_DYtiaoma::printNow);
    // close rather than reject; with WA_DeleteOnClose set by OpenBarcodeLabels, this also frees
    // the window.
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    QWidget *order[] = {m_name, browse,   m_code,        m_listPrice, m_salePrice,
                        m_size, m_colour, m_oldPrinting, print,       quit};
    // Chains Tab through the fields, with the browse button right after the name.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(420, 320);
    m_name->setFocus();
}

masterdata::LabelData tForm_DYtiaoma::label() const
{
    return {m_code->text(),      m_name->text(), m_listPrice->text(),
            m_salePrice->text(), m_size->text(), m_colour->text()};
}

void tForm_DYtiaoma::setLabel(const masterdata::LabelData &label)
{
    m_code->setText(label.code);
    m_name->setText(label.name);
    m_listPrice->setText(label.listPrice);
    m_salePrice->setText(label.salePrice);
    m_size->setText(label.size);
    m_colour->setText(label.colour);
}

void tForm_DYtiaoma::browse()
{
    db::Connection &main = m_session.connections.MainConnection();
    const auto search = [&main](const QString &text) {
        // A failed search yields an empty row set, so the chooser always receives rows.
        return masterdata::SearchGoods(main, text).value_or(db::RowSet{});
    };
    // The chooser gets the result of an empty-text search as its first rows, plus the search
    // function for later queries.
    TForm_SPinfo chooser(m_session, search(QString()), search, this);
    chooser.setWindowTitle(msg::kChooseGoodsCaption);
    // Nothing changes when the chooser is left or no row is chosen.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenRow() < 0)
        return;
    // Size and colour are typed by hand; the chooser keeps whatever was typed there.
    masterdata::LabelData chosen = masterdata::LabelOfGoods(chooser.rows(), chooser.chosenRow(),
                                                            m_session.settings.quantityFormat);
    chosen.size = m_size->text();
    chosen.colour = m_colour->text();
    setLabel(chosen);
}

void tForm_DYtiaoma::printNow()
{
    // The checkbox picks the route. The external route's result is not used, since
    // StartLabelProgram shows its own message on failure.
    if (m_oldPrinting->isChecked())
        StartLabelProgram(m_session, label());
    else
        PrintGoodsLabel(m_session, this, label());
}

QString LoadLabelFont(const QString &home)
{
    const QString path = QDir(home).filePath(keys::kBarcodeFont);
    // Without the font file, nothing is registered and the family is empty.
    if (!QFileInfo(path).isFile())
        return {};
    const int id = QFontDatabase::addApplicationFont(path);
    // A negative id means the file could not be loaded; otherwise the first family name is
    // returned, or empty if there is none.
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

void PrintGoodsLabel(Session &session, QWidget *parent, const masterdata::LabelData &label)
{
    TForm_SZDYMB dialog(session, parent);
    // The template is chosen by a fixed name, and table 0 receives the rows that LabelTable builds
    // from the label.
    dialog.setTemplateName(keys::kLabelTemplate);
    dialog.setTable(0, masterdata::LabelTable(label));
    dialog.exec();
}

bool StartLabelProgram(Session &session, const masterdata::LabelData &label)
{
    const QString program = masterdata::LabelProgramPath(session.folder.home);
    // A missing program shows a message with its path and returns false without starting anything.
    if (!QFileInfo(program).isFile()) {
        session.prompter->info(msg::LabelProgramMissing(program), msg::kSystemHint);
        return false;
    }
    // Started detached with the home folder as working directory, so the process does not depend
    // on this window; the label texts go as command-line arguments.
    if (!QProcess::startDetached(program, masterdata::LabelProgramArguments(label),
                                 session.folder.home)) {
        session.prompter->info(msg::LabelProgramFailed(program), msg::kSystemHint);
        return false;
    }
    return true;
}

void OpenBarcodeLabels(Session &session, QWidget *parent)
{
    auto *window = new tForm_DYtiaoma(session, parent);
    // Modeless and freed on close, so the caller keeps no pointer to it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Brings the window to the front when other windows are already open.
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
