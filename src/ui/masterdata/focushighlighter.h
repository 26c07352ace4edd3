#pragma once

#include <QColor>
#include <QObject>
#include <QRegularExpressionValidator>

#include <functional>

class QWidget;

namespace fm::ui {

// Paints the focused edit or list box of a window in the highlight colour and white again
// when it is left, and reports every loss of focus (the goods editor looks the code up in
// the reference list then). The default is light salmon (0x8EB0FF in the platform's BGR
// notation: red 255, green 176, blue 142).
class FocusHighlighter : public QObject
{
    Q_OBJECT

public:
    explicit FocusHighlighter(QObject *parent = nullptr,
                              const QColor &colour = QColor(255, 176, 142));

    void watch(QWidget *field);
    void setFocusLeft(std::function<void(QWidget *)> onLeft) { m_onLeft = std::move(onLeft); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QWidget *)> m_onLeft;
    QString m_focusStyle;
};

// Name and code fields refuse "%", "'", "[" and "]", which older look-ups could not take.
QValidator *NameFilter(QObject *parent);

} // namespace fm::ui
