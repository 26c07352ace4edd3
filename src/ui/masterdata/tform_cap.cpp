/*
 * Captures one still from the default camera and returns it as JPEG bytes. TForm_cap owns an
 * optional Device that bundles the camera, capture session and image capturer. The Device is built
 * only when Qt Multimedia is compiled in and a video input exists. Its OK button grabs a frame
 * synchronously, writes it as Capture.bmp in the home folder and accepts. CapturePicture runs the
 * dialog modally, then reads that BMP back and re-encodes it to JPEG in memory, so the file on
 * disk is the hand-off between the two.
 */
#include "tform_cap.h"

#include "core/common/prompter.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#ifdef FOODMGR_HAVE_CAMERA
#include <QCamera>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>
#endif

namespace fm::ui {

namespace msg = masterdata::messages;

// Kept behind a pointer so the header needs no multimedia types. Without FOODMGR_HAVE_CAMERA the
// struct is empty and m_device is never set.
struct TForm_cap::Device
{
#ifdef FOODMGR_HAVE_CAMERA
    QCamera camera;
    QMediaCaptureSession session;
    QImageCapture imageCapture;
    explicit Device(const QCameraDevice &device)
        : camera(device)
    {}
#endif
};

TForm_cap::TForm_cap(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("拍照"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
#ifdef FOODMGR_HAVE_CAMERA
    if (!QMediaDevices::videoInputs().isEmpty()) {
        m_device = new Device(QMediaDevices::defaultVideoInput());
        auto *preview = new QVideoWidget(this);
        m_device->session.setCamera(&m_device->camera);
        m_device->session.setImageCapture(&m_device->imageCapture);
        m_device->session.setVideoOutput(preview);
        m_device->camera.start();
        layout->addWidget(preview);
    }
#endif
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &TForm_cap::capture);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 440);
    // Deferred to the event loop, so the message appears once exec() is running and the dialog is
    // showing, not during construction.
    if (!m_device)
        QTimer::singleShot(0, this,
                           [this] { m_session.prompter->info(msg::kNoCamera, msg::kSystemHint); });
}

TForm_cap::~TForm_cap()
{
    // m_device stays null when no camera was found, and deleting null does nothing.
    delete m_device;
}

QString TForm_cap::captureFile() const
{
    return QDir(m_session.folder.home).filePath(QStringLiteral("Capture.bmp"));
}

// A failure keeps the window open so the operator can try again or cancel.
void TForm_cap::capture()
{
    QImage frame;
#ifdef FOODMGR_HAVE_CAMERA
    // Without a ready capturer no frame is taken; frame stays null and the failure message below
    // follows.
    if (m_device && m_device->imageCapture.isReadyForCapture()) {
        // A local event loop blocks this slot until the frame arrives, an error is reported, or
        // five seconds pass, whichever comes first.
        QEventLoop wait;
        connect(&m_device->imageCapture, &QImageCapture::imageCaptured, &wait,
                [&frame, &wait](int, const QImage &image) {
                    frame = image;
                    wait.quit();
                });
        connect(&m_device->imageCapture, &QImageCapture::errorOccurred, &wait, &QEventLoop::quit);
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        m_device->imageCapture.capture();
        wait.exec();
    }
#endif
    // A null frame (timeout, error or no camera) and a failed BMP write both end here with the
    // no-camera message. The dialog then stays open.
    if (frame.isNull() || !frame.save(captureFile(), "BMP")) {
        m_session.prompter->info(msg::kNoCamera, msg::kSystemHint);
        return;
    }
    m_captured = true;
    accept();
}

std::optional<QByteArray> CapturePicture(Session &session, QWidget *parent)
{
    TForm_cap camera(session, parent);
    // The dialog must be accepted and captured() must be true; otherwise no bytes are returned.
    if (camera.exec() != QDialog::Accepted || !camera.captured())
        return std::nullopt;
    // Reads back the BMP that capture wrote. An unloadable file, a buffer that will not open or a
    // failed JPEG encode all yield nothing.
    QImage image(camera.captureFile());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG"))
        return std::nullopt;
    return jpeg;
}

} // namespace fm::ui
