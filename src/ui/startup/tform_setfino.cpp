/*
 * Edits the settings file as one block of plain text. The constructor loads the file's text
 * through IniFile into the editor, and "保存" writes the edited text back and closes the dialog only
 * when the write succeeds, while "取消" closes it without writing.
 */
#include "tform_setfino.h"

#include "core/common/inifile.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

TForm_setfino::TForm_setfino(const QString &settingsFile, QWidget *parent)
    : QDialog(parent)
    , m_path(settingsFile)
{
    setWindowTitle(QStringLiteral("系统参数设置"));
    m_text = new QPlainTextEdit(this);
    m_text->setPlainText(IniFile(m_path).text());
    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole),
            &QPushButton::clicked, this, &TForm_setfino::save);
    connect(buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole),
            &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(640, 520);
}

void TForm_setfino::save()
{
    IniFile file(m_path);
    file.setText(m_text->toPlainText());
    // When the save fails the dialog stays open with the edited text, so nothing typed is lost.
    if (file.save())
        accept();
}

} // namespace fm::ui
