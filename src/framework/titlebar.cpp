// SPDX-License-Identifier: MIT
#include "framework/titlebar.h"

#include "framework/platform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace fw {
namespace {

constexpr char kClientTop[] = "codefuseClientTop";
constexpr int kMargin = 4;                     // left of the title, and between it and the button
constexpr QSize kButtonSize(16, 14);
constexpr int kButtonInset = 2;                // from the bar's top and right edges
const QColor kActive(0, 0, 128);
const QColor kInactive(128, 128, 128);
const QColor kActiveText(255, 255, 255);
const QColor kInactiveText(192, 192, 192);

// The close glyph, drawn in whole logical pixels so that it stays crisp at every whole scale.
constexpr const char* kCross[] = {
    "XX....XX",
    ".XX..XX.",
    "..XXXX..",
    "...XX...",
    "..XXXX..",
    ".XX..XX.",
    "XX....XX",
};

class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Not a stop of the dialog's Tab order: a mouse target, as a title bar's button is.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Close"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect();
        const bool down = isDown();
        p.fillRect(r, QColor(192, 192, 192));
        const QColor light(255, 255, 255), shadow(128, 128, 128), dark(0, 0, 0);
        const QColor& outerTopLeft = down ? dark : light;
        const QColor& outerBottomRight = down ? light : dark;
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), outerTopLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), outerTopLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), outerBottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), outerBottomRight);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        p.fillRect(QRect(inner.left(), inner.bottom(), inner.width(), 1), down ? QColor(192, 192, 192) : shadow);
        p.fillRect(QRect(inner.right(), inner.top(), 1, inner.height()), down ? QColor(192, 192, 192) : shadow);
        if (down) {
            p.fillRect(QRect(inner.left(), inner.top(), inner.width(), 1), shadow);
            p.fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), shadow);
        }
        const QPoint glyph(4 + (down ? 1 : 0), 3 + (down ? 1 : 0));
        for (int y = 0; y < int(std::size(kCross)); ++y)
            for (int x = 0; kCross[y][x]; ++x)
                if (kCross[y][x] == 'X')
                    p.fillRect(QRect(glyph + QPoint(x, y), QSize(1, 1)), dark);
    }
};

// A screen reader sees a title bar holding the window's title and its close button.
QAccessibleInterface* titleBarAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("fw::TitleBar") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::TitleBar);
    return nullptr;
}

} // namespace

TitleBar::TitleBar(QWidget* window, bool withClose) : QWidget(window), m_window(window)
{
    static const bool factoryInstalled = (QAccessible::installFactory(titleBarAccessible), true);
    (void)factoryInstalled;
    // The title in the window's own font, which the bar inherits.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    if (withClose) {
        m_close = new CloseButton(this);
        connect(m_close, &QAbstractButton::clicked, this, [this] {
            // Closed once the click is over, as a close from the window system arrives.
            QPointer<QWidget> target(m_window);
            QMetaObject::invokeMethod(
                m_window, [target] { if (target) target->close(); }, Qt::QueuedConnection);
        });
    }
    window->installEventFilter(this);
    Follow();
}

QRect TitleBar::CloseRect() const
{
    if (!m_close)
        return {};
    return QRect(QPoint(width() - kButtonInset - kButtonSize.width(), kButtonInset), kButtonSize);
}

QRect TitleBar::TitleRect() const
{
    const int right = m_close ? CloseRect().left() - kMargin : width() - kMargin;
    return QRect(kMargin, 0, std::max(0, right - kMargin), kHeight);
}

QString TitleBar::ShownTitle() const
{
    return fontMetrics().elidedText(m_window->windowTitle(), Qt::ElideRight, TitleRect().width());
}

void TitleBar::Follow()
{
    setGeometry(0, 0, m_window->width(), kHeight);
    if (m_close)
        m_close->setGeometry(CloseRect());
    setAccessibleName(m_window->windowTitle());
    update();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowTitleChange:
            Follow();
            break;
        case QEvent::ActivationChange:
            update();
            break;
        default:
            break;
        }
    }
    return false;
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool active = m_window->isActiveWindow();
    p.fillRect(rect(), active ? kActive : kInactive);
    p.setPen(active ? kActiveText : kInactiveText);
    p.setFont(font());
    p.drawText(TitleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (QWindow* handle = m_window->windowHandle())
        handle->startSystemMove();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A fixed-size window has nothing to maximize or restore.
    event->accept();
}

int addOwnTitleBar(QWidget* window)
{
    if (!window || !window->isWindow() || !drawsOwnTitleBars())
        return 0;
    const Qt::WindowFlags flags = window->windowFlags();
    const bool withClose = !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
    // Qt drops the frameless hint of a window that also asks for parts of a title bar.
    window->setWindowFlags((flags & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    new TitleBar(window, withClose);
    window->setProperty(kClientTop, TitleBar::kHeight);
    return TitleBar::kHeight;
}

QPoint clientOrigin(const QWidget* window)
{
    return window ? QPoint(0, window->property(kClientTop).toInt()) : QPoint();
}

} // namespace fw
