#pragma once

#include <QDialog>

namespace fm::ui {

// The goods picture at full size, scrolled when larger than the screen.
class PictureViewer : public QDialog
{
    Q_OBJECT

public:
    explicit PictureViewer(const QByteArray &bytes, QWidget *parent = nullptr);
};

} // namespace fm::ui
