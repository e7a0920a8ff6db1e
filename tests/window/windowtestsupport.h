// SPDX-License-Identifier: MIT
#pragma once

// Shared by the game window tests: a private settings file, recording sound and help services,
// answering modal dialogs from inside their loops, and reading pictures back from a grab.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "framework/services.h"
#include "settings/profile.h"

namespace windowtest {

// Points XDG_CONFIG_HOME at a fresh folder while it lives; writes the game's settings there.
class TempSettings {
public:
    TempSettings() : m_old(qgetenv("XDG_CONFIG_HOME")), m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    ~TempSettings()
    {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    bool write(int guesses, int timeLimit, int soundEffects = 1, int duplicates = 0) const
    {
        QFile file(QString::fromStdString(ProfileFilePath()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray text = QStringLiteral("[Codefuse]\nNumberOfGuesses=%1\nDuplicates=%2\n"
                                               "Sound Effects=%3\nTimeLimit=%4\n")
                                    .arg(guesses).arg(duplicates).arg(soundEffects).arg(timeLimit)
                                    .toLatin1();
        return file.write(text) == text.size();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// Sound and help requests in the order they were made, e.g. "sound last.wav", "help 2".
class ServiceLog : public fw::SoundEngine, public fw::HelpEngine {
public:
    std::vector<std::string> events;
    std::vector<QWidget*> helpRequesters;

    ServiceLog()
    {
        fw::setSoundEngine(this);
        fw::setHelpEngine(this);
    }
    ~ServiceLog() override
    {
        fw::setSoundEngine(nullptr);
        fw::setHelpEngine(nullptr);
    }

    void play(const std::string& fileName) override { events.push_back("sound " + fileName); }
    bool request(QWidget* requester, int command, unsigned long) override
    {
        events.push_back("help " + std::to_string(command));
        helpRequesters.push_back(requester);
        return true;
    }
};

// Runs act on the modal window of type T as soon as it is on top, and closes that window if act
// left it open; afterwards `ran` tells whether it did. Gives up after a few seconds and closes
// whatever modal window is on top, so a wrong expectation fails the test instead of hanging it.
template <class T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T*)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    void poll()
    {
        // dynamic_cast: not every dialog class declares itself to Qt's meta-object system.
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            m_timer.stop();
            m_ran = true;
            QPointer<QDialog> guard(dialog);
            m_act(dialog);
            // An action cut short by a failed check must not leave its dialog open.
            if (guard && guard->isVisible())
                guard->reject();
        } else if (++m_polls > 1000) {
            m_timer.stop();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    }

    std::function<void(T*)> m_act;
    QTimer m_timer;
    bool m_ran = false;
    int m_polls = 0;
};

// Which of the seven segments of a seven-segment digit are lit, decoded; -1 for no digit.
inline int DecodeSegments(const QImage& image, QPoint topLeft, const QPoint (&probes)[7])
{
    // Bits a b c d e f g, in that order.
    static constexpr int kDigits[10] = {0b1111110, 0b0110000, 0b1101101, 0b1111001, 0b0110011,
                                        0b1011011, 0b1011111, 0b1110000, 0b1111111, 0b1111011};
    int lit = 0;
    for (const QPoint& p : probes) {
        lit <<= 1;
        if (image.pixelColor(topLeft + p) == QColor(255, 0, 0))
            lit |= 1;
    }
    for (int d = 0; d < 10; ++d) {
        if (kDigits[d] == lit)
            return d;
    }
    return lit == 0 ? -1 : -2;  // -2: lit segments that make no digit
}

// A small (feedback) digit whose picture's top-left is at topLeft.
inline int SmallDigitAt(const QImage& image, QPoint topLeft)
{
    static constexpr QPoint probes[7] = {{5, 3}, {9, 7}, {9, 14}, {5, 18}, {1, 14}, {1, 7}, {5, 11}};
    return DecodeSegments(image, topLeft, probes);
}

// A large (clock) digit whose picture's top-left is at topLeft.
inline int LargeDigitAt(const QImage& image, QPoint topLeft)
{
    static constexpr QPoint probes[7] = {{11, 2}, {21, 9}, {21, 24}, {11, 32}, {2, 24}, {2, 9}, {11, 17}};
    return DecodeSegments(image, topLeft, probes);
}

} // namespace windowtest
