#pragma once

#include "core/masterdata/labels.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "条码打印": one goods label, filled from the goods chooser ("浏览") or typed, printed through
// the report layer's print-mode dialog (template "条码打印", with a real barcode) or, with
// "旧版本打印", by the outside label program of the program folder.
class tForm_DYtiaoma : public QDialog
{
    Q_OBJECT

public:
    explicit tForm_DYtiaoma(Session &session, QWidget *parent = nullptr);

    masterdata::LabelData label() const;
    void setLabel(const masterdata::LabelData &label);
    QCheckBox *oldPrinting() const { return m_oldPrinting; }

public slots:
    void browse();
    void printNow();

private:
    Session &m_session;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_listPrice = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_colour = nullptr;
    QCheckBox *m_oldPrinting = nullptr;
};

// Makes the program folder's barcode font usable by this process (nothing is copied into
// the system's fonts). The font's family, or empty when the folder has no font or it cannot
// be read.
QString LoadLabelFont(const QString &home);

// The print-mode dialog "打印方式选择" with the label table of `label`: design, preview or print.
void PrintGoodsLabel(Session &session, QWidget *parent, const masterdata::LabelData &label);

// Starts the outside label program with the label's arguments, without waiting for it. A
// missing program or one that does not start is told. True when it started.
bool StartLabelProgram(Session &session, const masterdata::LabelData &label);

// The main window's "条形码打印": a new label window, non-modal.
void OpenBarcodeLabels(Session &session, QWidget *parent);

} // namespace fm::ui
