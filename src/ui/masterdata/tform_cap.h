#pragma once

#include <QByteArray>
#include <QDialog>

#include <optional>

namespace fm {
struct Session;
}

namespace fm::ui {

// The camera window "拍照": a live preview of the first camera; "确定" captures one frame
// into Capture.bmp of the program folder and closes, "取消" closes. Without a camera (or
// without Qt Multimedia) it tells so and offers nothing to capture.
class TForm_cap : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_cap(Session &session, QWidget *parent = nullptr);
    ~TForm_cap() override;

    bool captured() const { return m_captured; }
    QString captureFile() const;

private:
    void capture();

    Session &m_session;
    bool m_captured = false;
    struct Device;
    Device *m_device = nullptr;
};

// Opens the camera window; the captured frame converted to JPEG, or nothing.
std::optional<QByteArray> CapturePicture(Session &session, QWidget *parent);

} // namespace fm::ui
