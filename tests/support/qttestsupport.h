// SPDX-License-Identifier: MIT
#pragma once

// For the Qt tests: a private settings folder with a Qt face, and answering modal dialogs and
// message boxes from inside their loops.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

#include "framework/dialog.h"
#include "framework/messagebox.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "confighome.h"

namespace testsupport {

// Points XDG_CONFIG_HOME at configDir(), a fresh folder not yet created, for as long as it lives.
class TempConfig {
public:
    QString root() const { return QString::fromStdString(m_home.root().string()); }
    QString configDir() const { return QString::fromStdString(m_home.configDir().string()); }
    void setConfigDir(const QString& dir) { ConfigHome::setConfigDir(dir.toStdString()); }

    // Writes the game's settings file with the four settings, making its folder.
    bool writeSettings(int guesses, int duplicates, int timeLimit, bool soundEffects) const
    {
        return WriteSettingsFile(guesses, duplicates, timeLimit, soundEffects);
    }

    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        return WriteFile(path.toStdString(), bytes.toStdString());
    }
    // The file's bytes, or a null QByteArray when there is no such file.
    static QByteArray readFile(const QString& path)
    {
        const auto bytes = ReadFile(path.toStdString());
        if (!bytes)
            return {};
        return bytes->empty() ? QByteArray("") : QByteArray::fromStdString(*bytes);
    }

private:
    ConfigHome m_home;
};

// Runs f on the next modal window once it is up.
inline void whenModal(std::function<void(QWidget*)> f)
{
    QTimer::singleShot(0, [f] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        f(QApplication::activeModalWidget());
    });
}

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

// Answers every message box that comes up while it lives with its default button, keeping what
// each one said. Boxes come through the framework's answer hook, so nothing polls for them.
class MessageBoxWatcher {
public:
    struct Seen {
        QString text;
        QMessageBox::Icon icon;
    };

    MessageBoxWatcher()
    {
        fw::setMessageBoxAnswerer([this](QMessageBox& box) {
            seen.push_back({box.text(), box.icon()});
            return defaultAnswer(box);
        });
    }
    ~MessageBoxWatcher() { fw::setMessageBoxAnswerer({}); }
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<Seen> seen;

private:
    static int defaultAnswer(const QMessageBox& box)
    {
        switch (box.standardButton(box.defaultButton())) {
        case QMessageBox::Yes: return fw::IDYES;
        case QMessageBox::No: return fw::IDNO;
        case QMessageBox::Cancel: return fw::IDCANCEL;
        default: return fw::IDOK;
        }
    }
};

} // namespace testsupport
