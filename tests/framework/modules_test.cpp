// SPDX-License-Identifier: MIT
// The sound and help engines loaded from modules on first use, with fake modules built beside
// this test. Each test loads its own copy of a module so that "not loaded yet" means something
// whatever ran before in this process.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "framework/modules.h"

using namespace fw;

namespace {

const QString kFake = QStringLiteral(FAKE_MODULE);
const QString kWithoutEntries = QStringLiteral(FAKE_MODULE_WITHOUT_ENTRIES);
const QString kBlocking = QStringLiteral(FAKE_MODULE_BLOCKING);

// Read from the process's own map, so a damaged file in question is never opened here.
bool isMapped(const QString& file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.endsWith(' ' + path))
            return true;
    }
    return false;
}

// A loaded copy of the fake module, read through its record functions.
class Records {
public:
    explicit Records(const QString& file)
        : m_handle(::dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD))
    {
    }
    ~Records()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    int enginesMade() const { return call<int (*)()>("fake_engines_made")(); }
    QString sounds() const
    {
        char buffer[256];
        call<void (*)(char*, int)>("fake_sounds")(buffer, sizeof buffer);
        return QString::fromLatin1(buffer);
    }
    int helpCommand(int index) const { return call<int (*)(int)>("fake_help_command")(index); }
    void release() const { call<void (*)()>("fake_release")(); }

private:
    template <typename F>
    F call(const char* name) const
    {
        Q_ASSERT(m_handle);
        return reinterpret_cast<F>(::dlsym(m_handle, name));
    }
    void* m_handle;
};

} // namespace

class ModulesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void aModuleIsLoadedOnTheFirstSoundOnly()
    {
        const QString module = copy(kFake, QStringLiteral("sound.so"));
        auto engine = std::make_unique<LazySoundEngine>(module);
        QVERIFY(!isMapped(module));

        engine->play("first.wav");
        QTRY_VERIFY_WITH_TIMEOUT(isMapped(module), 10000);
        const Records records(module);
        QTRY_COMPARE_WITH_TIMEOUT(records.sounds(), QStringLiteral("first.wav"), 10000);
        engine->play("win.wav");
        QCOMPARE(records.sounds(), QStringLiteral("first.wav,win.wav"));
        QCOMPARE(records.enginesMade(), 1);
    }

    // Sounds asked for while the module loads may be dropped (each would cut off the one
    // before), but never played out of order: the last one asked for is the last one played.
    void theLastSoundAskedForWhileLoadingIsPlayedLast()
    {
        const QString module = copy(kFake, QStringLiteral("sound.so"));
        {
            LazySoundEngine engine(module);
            for (const char* name : {"first.wav", "win.wav", "lose.wav", "last.wav"})
                engine.play(name);
            // The destructor waits for the load.
        }
        const Records records(module);
        const QString sounds = records.sounds();
        QVERIFY2(sounds.endsWith(QStringLiteral("last.wav")), qPrintable(sounds));
        QCOMPARE(records.enginesMade(), 1);
    }

    void aModuleIsLoadedOnTheFirstHelpRequestOnly()
    {
        const QString module = copy(kFake, QStringLiteral("help.so"));
        LazyHelpEngine engine(module);
        // Quitting a help never opened loads nothing: the game asks for it at every exit.
        QVERIFY(engine.request(nullptr, HELP_QUIT, 0));
        QVERIFY(!isMapped(module));

        QVERIFY(engine.request(nullptr, HELP_INDEX, 0));
        QVERIFY(isMapped(module));
        QVERIFY(engine.request(nullptr, HELP_INDEX, 0));
        QVERIFY(engine.request(nullptr, HELP_QUIT, 0));
        const Records records(module);
        QCOMPARE(records.enginesMade(), 1);
        QCOMPARE(records.helpCommand(0), HELP_INDEX);
        QCOMPARE(records.helpCommand(1), HELP_INDEX);
        QCOMPARE(records.helpCommand(2), HELP_QUIT);
        QCOMPARE(records.helpCommand(3), -1);
    }

    // A module that cannot serve is a help book that cannot be shown ("Failed to launch
    // help.") and a machine without sound: silence, and no second try on every sound.
    void aMissingOrBrokenModuleFailsLikeAMissingBookOrDevice_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/qthelp.so");
        QTest::newRow("missing bare name") << QStringLiteral("nosuchmodule.so");
        QTest::newRow("not a library") << QStringLiteral("text");
        QTest::newRow("library without the entry") << QStringLiteral("without entries");
    }
    void aMissingOrBrokenModuleFailsLikeAMissingBookOrDevice()
    {
        QFETCH(QString, module);
        if (module == QLatin1String("text")) {
            module = m_dir.filePath(QStringLiteral("text.so"));
            QFile file(module);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library\n");
        } else if (module == QLatin1String("without entries")) {
            module = copy(kWithoutEntries, QStringLiteral("empty.so"));
        }

        LazyHelpEngine help(module);
        QVERIFY(!help.request(nullptr, HELP_INDEX, 0));
        QVERIFY(!help.request(nullptr, HELP_INDEX, 0));
        QVERIFY(help.request(nullptr, HELP_QUIT, 0));

        LazySoundEngine sound(module);
        sound.play("first.wav");
        sound.play("last.wav");
    }

    // A cut module file would be mapped as it stands, and touching a page past its end is a
    // SIGBUS: it is refused before loading, as is anything that is no whole library.
    void aDamagedModuleIsRefusedBeforeItIsLoaded_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint64>("keep"); // bytes kept of the module; -1 for the whole
        QFile whole(kFake);
        const qint64 size = whole.size();
        QTest::newRow("cut to its header") << QStringLiteral("cut") << qint64(64);
        QTest::newRow("cut in its code") << QStringLiteral("cut") << qint64(4096 + 100); // in the second page
        QTest::newRow("cut after its code") << QStringLiteral("cut") << size / 3;
        QTest::newRow("cut by one byte") << QStringLiteral("cut") << size - 1;
        QTest::newRow("a FIFO in its place") << QStringLiteral("fifo") << qint64(-1);
        QTest::newRow("a folder in its place") << QStringLiteral("folder") << qint64(-1);
        QTest::newRow("empty") << QStringLiteral("cut") << qint64(0);
    }
    void aDamagedModuleIsRefusedBeforeItIsLoaded()
    {
        QFETCH(QString, damage);
        QFETCH(qint64, keep);
        QVERIFY(isWholeElfFile(kFake));
        const QString module = m_dir.filePath(QString::number(++m_copies) + QStringLiteral("damaged.so"));
        if (damage == QLatin1String("cut")) {
            QVERIFY(QFile::copy(kFake, module));
            QVERIFY(QFile::resize(module, keep));
        } else if (damage == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(module).constData(), 0600), 0);
        } else {
            QVERIFY(QDir().mkdir(module));
        }
        QVERIFY(!isWholeElfFile(module));

        LazyHelpEngine help(module);
        QVERIFY(!help.request(nullptr, HELP_INDEX, 0));
        QVERIFY(!isMapped(module));
        LazySoundEngine sound(module);
        sound.play("first.wav");
    }

    // A module stuck in its entry costs the request, not the window or the program's end.
    void aModuleThatNeverFinishesLoadingHoldsNothingUp()
    {
        const QString helpModule = copy(kBlocking, QStringLiteral("help.so"));
        const QString soundModule = copy(kBlocking, QStringLiteral("sound.so"));
        {
            LazyHelpEngine help(helpModule);
            QVERIFY(!help.request(nullptr, HELP_INDEX, 0)); // after LazyHelpEngine::loadWait
            QVERIFY(!help.request(nullptr, HELP_INDEX, 0)); // at once
            QVERIFY(help.request(nullptr, HELP_QUIT, 0));
            LazySoundEngine sound(soundModule);
            sound.play("first.wav");
            QTRY_VERIFY_WITH_TIMEOUT(isMapped(soundModule), 10000);
        } // both ends leave their stuck loaders behind
        // Let go, the loaders finish on their own.
        for (const QString& module : {helpModule, soundModule}) {
            const Records records(module);
            records.release();
            QTRY_COMPARE_WITH_TIMEOUT(records.enginesMade(), 1, 10000);
        }
    }

    // Beside the program first (the build tree), then the installed folder reached from it.
    void modulesAreFoundBesideTheProgramThenInTheInstalledFolder()
    {
        QCOMPARE(findModule(QStringLiteral(FAKE_MODULE_NAME)), kFake);
        QVERIFY(findModule(QStringLiteral("nosuchmodule.so")).isEmpty());
        QVERIFY(findModule(QStringLiteral("../bin/" FAKE_MODULE_NAME)).isEmpty());
        QVERIFY(findModule(QString()).isEmpty());

        // The installed folder relative to this program lies inside the build tree here.
        const QString installed = installedModuleDir();
        QVERIFY(QDir::cleanPath(installed) != QDir::cleanPath(QCoreApplication::applicationDirPath()));
        const bool made = !QDir(installed).exists();
        QVERIFY(QDir().mkpath(installed));
        const QString placed = installed + QStringLiteral("/installedonly.so");
        QVERIFY(QFile::copy(kFake, placed));
        const QString found = findModule(QStringLiteral("installedonly.so"));
        QFile::remove(placed);
        if (made)
            QDir().rmpath(installed);
        QCOMPARE(found, QFileInfo(placed).absoluteFilePath());
    }

private:
    QString copy(const QString& from, const QString& name)
    {
        const QString to = m_dir.filePath(QString::number(++m_copies) + name);
        if (!QFile::copy(from, to))
            qFatal("cannot copy %s", qPrintable(from));
        return to;
    }

    QTemporaryDir m_dir;
    int m_copies = 0;
};

QTEST_MAIN(ModulesTest)
#include "modules_test.moc"
