// SPDX-License-Identifier: MIT
#pragma once

// Shared by the dialog tests: a private settings folder, answering modal dialogs and message
// boxes from inside their loops, and a sound service that only records.

#include "framework/services.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace dialogtest {

// Points XDG_CONFIG_HOME at a fresh folder for as long as it lives.
class TempConfig {
public:
    TempConfig()
        : m_old(qgetenv("XDG_CONFIG_HOME"))
        , m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", configDir().toLocal8Bit());
    }
    ~TempConfig()
    {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    QString root() const { return m_dir.path(); }
    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }
    void setConfigDir(const QString& dir) { qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit()); }

    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    // The file's bytes, or a null QByteArray when there is no such file.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = f.readAll();
        if (bytes.isNull())
            bytes = QByteArray("");
        return bytes;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// Runs f on the next modal window once it is up.
inline void whenModal(std::function<void(QWidget*)> f)
{
    QTimer::singleShot(0, [f] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        f(QApplication::activeModalWidget());
    });
}

// Answers every message box that comes up while it lives, keeping what each one said.
class MessageBoxWatcher {
public:
    struct Seen {
        QString text;
        QMessageBox::Icon icon;
    };

    MessageBoxWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            seen.push_back({box->text(), box->icon()});
            box->accept();
        });
        m_timer.start();
    }

    std::vector<Seen> seen;

private:
    QTimer m_timer;
};

class RecordingSoundEngine : public fw::SoundEngine {
public:
    void play(const std::string& fileName) override { played.push_back(fileName); }
    std::vector<std::string> played;
};

} // namespace dialogtest
