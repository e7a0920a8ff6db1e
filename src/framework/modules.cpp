// SPDX-License-Identifier: MIT
#include "framework/modules.h"

#include "framework/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <utility>

namespace fw {
namespace {

// Loads the module and calls its entry. The library stays loaded until the program ends: the
// engine's code lives there.
template <typename Engine>
std::unique_ptr<Engine> createFromModule(const QString& module, const char* entry)
{
    const QString file = module.contains(QLatin1Char('/')) ? module : findModule(module);
    if (file.isEmpty())
        return nullptr;
    QLibrary library(file);
    const auto create = reinterpret_cast<Engine* (*)()>(library.resolve(entry));
    if (!create)
        return nullptr;
    return std::unique_ptr<Engine>(create());
}

} // namespace

QString installedModuleDir()
{
    // CODEFUSE_MODULE_RELDIR: the installed module folder relative to the installed program's.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" CODEFUSE_MODULE_RELDIR));
}

QString findModule(const QString& fileName) { return findBesideProgram(fileName, installedModuleDir()); }

LazySoundEngine::LazySoundEngine(QString module)
    : m_module(std::move(module))
{
}

LazySoundEngine::~LazySoundEngine()
{
    if (m_loader.joinable())
        m_loader.join();
}

void LazySoundEngine::play(const std::string& fileName)
{
    const std::lock_guard lock(m_mutex);
    if (m_loaded) {
        if (m_engine)
            m_engine->play(fileName);
        return;
    }
    m_pending = fileName;
    if (!m_loading) {
        m_loading = true;
        m_loader = std::thread(&LazySoundEngine::load, this);
    }
}

void LazySoundEngine::load()
{
    std::unique_ptr<SoundEngine> engine =
        createFromModule<SoundEngine>(m_module, "codefuse_create_sound_engine");
    const std::lock_guard lock(m_mutex);
    m_engine = std::move(engine);
    m_loaded = true;
    // Under the lock, so a newer sound asked for meanwhile cannot be overtaken by this one.
    if (m_engine && m_pending)
        m_engine->play(*m_pending);
    m_pending.reset();
}

LazyHelpEngine::LazyHelpEngine(QString module)
    : m_module(std::move(module))
{
}

LazyHelpEngine::~LazyHelpEngine() = default;

bool LazyHelpEngine::request(QWidget* requester, int command, unsigned long data)
{
    if (!m_loaded) {
        if (command == HELP_QUIT)
            return true;
        m_engine = createFromModule<HelpEngine>(m_module, "codefuse_create_help_engine");
        m_loaded = true;
    }
    if (!m_engine)
        return command == HELP_QUIT;
    return m_engine->request(requester, command, data);
}

} // namespace fw
