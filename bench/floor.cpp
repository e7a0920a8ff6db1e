// SPDX-License-Identifier: MIT
// The floors of the whole-program measures: what Qt itself costs for a dialog window.
//   floor          a bare dialog with one button
//   floor --clock  the same dialog redrawing 13 digit pictures, made once, every second: the
//                  least a window showing two clocks and a score can do while idle. It reads
//                  the time once a tick, as a clock does (and as run.sh's tick count expects).
// fairfloor.cpp is the floor with the game window's size, font, style and controls.

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cstring>
#include <ctime>

namespace {

class Digits final : public QWidget {
public:
    Digits()
    {
        setFixedSize(kCount * kWidth, kHeight);
        for (int i = 0; i < 10; ++i) {
            QPixmap digit(kWidth, kHeight);
            digit.fill(Qt::black);
            QPainter painter(&digit);
            painter.setPen(Qt::red);
            painter.drawText(digit.rect(), Qt::AlignCenter, QString::number(i));
            m_pictures[i] = digit;
        }
        m_timer.callOnTimeout(this, [this] {
            m_ticks = static_cast<int>(std::time(nullptr) % 10);
            update();
        });
        m_timer.start(1000);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int i = 0; i < kCount; ++i)
            painter.drawPixmap(i * kWidth, 0, m_pictures[(m_ticks + i) % 10]);
    }

private:
    static constexpr int kCount = 13;
    static constexpr int kWidth = 13;
    static constexpr int kHeight = 23;
    std::array<QPixmap, 10> m_pictures;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Floor"));
    auto* layout = new QVBoxLayout(&dialog);
    if (argc > 1 && std::strcmp(argv[1], "--clock") == 0)
        layout->addWidget(new Digits);
    auto* button = new QPushButton(QStringLiteral("OK"));
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(button);
    dialog.show();
    return app.exec();
}
