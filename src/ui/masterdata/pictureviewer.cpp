/*
 * Decodes the given image bytes and shows the picture unscaled inside a scroll area, so a picture
 * bigger than the dialog is scrolled rather than shrunk.
 */
#include "pictureviewer.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fm::ui {

PictureViewer::PictureViewer(const QByteArray &bytes, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图片"));
    auto *label = new QLabel;
    QImage image;
    image.loadFromData(bytes);
    label->setPixmap(QPixmap::fromImage(image));
    auto *area = new QScrollArea(this);
    area->setWidget(label);
    area->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(area);
    // Adds 40 pixels to each dimension and caps the result at 1300x700. An 800x600 picture opens
    // at 840x640, and a 2000x1000 one opens at 1300x700 with scrollbars. Bytes that fail to decode
    // leave a null image with zero width and height.
    resize(qMin(image.width() + 40, 1300), qMin(image.height() + 40, 700));
}

} // namespace fm::ui
