// SPDX-License-Identifier: MIT
#include "services/qthelp.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

#include "framework/announcer.h"
#include "framework/application.h"
#include "framework/datafiles.h"

namespace {

const QString startPage = QStringLiteral("pages/index.html");
const QString virtualFolder = QStringLiteral("help");

// Shows pages straight out of the help collection.
class HelpBrowser : public QTextBrowser {
public:
    // Called with a link's text when Tab or Shift+Tab selects it.
    std::function<void(const QString&)> onLinkReached;

    HelpBrowser(QHelpEngine* engine, QWidget* parent)
        : QTextBrowser(parent)
        , m_engine(engine)
    {
    }

    // A page's style sheet and pictures are named relative to the page.
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(url);
        return QTextBrowser::loadResource(type, name);
    }

protected:
    // Tab moves among the links before it leaves the page, telling no one.
    bool focusNextPrevChild(bool next) override
    {
        const bool handled = QTextBrowser::focusNextPrevChild(next);
        // Still here with a selection: a link was reached, not the next control.
        if (handled && hasFocus() && textCursor().hasSelection() && onLinkReached)
            onLinkReached(textCursor().selectedText());
        return handled;
    }

private:
    QHelpEngine* m_engine;
};

} // namespace

class HelpWindow : public QWidget {
public:
    // Null when the collection cannot be opened or holds no readable book.
    static HelpWindow* open(const QString& collectionFile)
    {
        // The database library opens these files itself, and would wait for ever on a FIFO in
        // the place of one: each must be a regular file before it is opened (a missing search
        // index only finds nothing).
        if (!fw::isRegularFile(collectionFile))
            return nullptr;
        const QString searchIndex = searchIndexOf(collectionFile);
        if (QFileInfo::exists(searchIndex) && !fw::isRegularFile(searchIndex))
            return nullptr;
        auto engine = std::make_unique<QHelpEngine>(collectionFile);
        // The installed collection may sit in a folder the player cannot write to.
        engine->setReadOnly(true);
        if (!engine->setupData())
            return nullptr;
        const QStringList books = engine->registeredDocumentations();
        if (books.isEmpty())
            return nullptr;
        for (const QString& book : books) {
            if (!fw::isRegularFile(engine->documentationFileName(book)))
                return nullptr;
        }
        const QUrl home(QStringLiteral("qthelp://%1/%2/%3").arg(books.first(), virtualFolder, startPage));
        if (engine->fileData(home).isEmpty())
            return nullptr;
        return new HelpWindow(std::move(engine), home);
    }

    // Where Qt's search engine keeps the full-text index of a collection.
    static QString searchIndexOf(const QString& collectionFile)
    {
        const QFileInfo info(collectionFile);
        const QString name = info.fileName();
        return info.absolutePath() + QStringLiteral("/.") + name.left(name.lastIndexOf(QLatin1String(".qhc")))
            + QStringLiteral("/fts");
    }

    // The views go first: they watch models that the engine owns.
    ~HelpWindow() override { delete m_tabs; }

    void showIndex()
    {
        m_tabs->setCurrentWidget(m_indexPage);
        if (isMinimized())
            showNormal();
        else
            show();
        raise();
        activateWindow();
        m_search->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::WindowBlocked)
            followModalWindow();
        return QWidget::eventFilter(watched, event);
    }

private:
    HelpWindow(std::unique_ptr<QHelpEngine> engine, const QUrl& home)
        : m_engine(engine.release())
    {
        m_engine->setParent(this);
        setAttribute(Qt::WA_DeleteOnClose);
        // Closing the help never ends the program.
        setAttribute(Qt::WA_QuitOnClose, false);
        setWindowTitle(QStringLiteral("Codefuse Help"));
        // The book is read in the desktop's own font at normal weight, not the game's bold
        // dialog font, and its style sheet does the rest.
        // Every property counts as set, or the game's bold weight would be filled in again.
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setResolveMask(QFont::AllPropertiesResolved);
        setFont(font);

        m_browser = new HelpBrowser(m_engine, this);
        m_browser->setSource(home);

        m_indexPage = new QWidget;
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("indexFilter"));
        m_search->setPlaceholderText(QStringLiteral("Type a word to look up"));
        auto* indexLayout = new QVBoxLayout(m_indexPage);
        indexLayout->addWidget(m_search);
        indexLayout->addWidget(m_engine->indexWidget());
        connect(m_search, &QLineEdit::textChanged, m_engine->indexWidget(),
            [this](const QString& text) { m_engine->indexWidget()->filterIndices(text); });
        connect(m_search, &QLineEdit::returnPressed, m_engine->indexWidget(),
            &QHelpIndexWidget::activateCurrentItem);
        connect(m_engine->indexWidget(), &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link) { m_browser->setSource(link.url); });
        connect(m_engine->indexWidget(), &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links) {
                if (!links.isEmpty())
                    m_browser->setSource(links.first().url);
            });
        connect(m_engine->contentWidget(), &QHelpContentWidget::linkActivated, m_browser,
            [this](const QUrl& url) { m_browser->setSource(url); });

        // Full-text search over the pages, on the index made when the book was built (the
        // installed collection is read-only, so nothing is indexed here).
        QHelpSearchEngine* searchEngine = m_engine->searchEngine();
        auto* searchPage = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPage);
        searchLayout->addWidget(searchEngine->queryWidget());
        searchLayout->addWidget(searchEngine->resultWidget(), 1);
        connect(searchEngine->queryWidget(), &QHelpSearchQueryWidget::search, searchEngine,
            [searchEngine] { searchEngine->search(searchEngine->queryWidget()->searchInput()); });
        connect(searchEngine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, m_browser,
            [this](const QUrl& url) { m_browser->setSource(url); });

        m_tabs = new QTabWidget;
        m_tabs->addTab(m_indexPage, QStringLiteral("&Index"));
        m_tabs->addTab(m_engine->contentWidget(), QStringLiteral("&Contents"));
        m_tabs->addTab(searchPage, QStringLiteral("&Search"));

        nameForScreenReaders(searchPage);

        auto* splitter = new QSplitter;
        splitter->addWidget(m_tabs);
        splitter->addWidget(m_browser);
        splitter->setStretchFactor(1, 1);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        resize(760, 520);

        // The platform window exists from here on, so we hear of modal dialogs that would
        // block it, including one already open now.
        winId();
        windowHandle()->installEventFilter(this);
    }

    // Names a screen reader says for the parts of the window (nothing on screen changes), and a
    // link reached by Tab in the page spoken: the page reports only a new selection.
    void nameForScreenReaders(QWidget* searchPage)
    {
        m_search->setAccessibleName(QStringLiteral("Look up in the index"));
        m_engine->indexWidget()->setAccessibleName(QStringLiteral("Index"));
        m_engine->contentWidget()->setAccessibleName(QStringLiteral("Contents"));
        m_indexPage->setAccessibleName(QStringLiteral("Index"));
        searchPage->setAccessibleName(QStringLiteral("Search"));
        m_browser->setAccessibleName(QStringLiteral("Help page"));
        if (auto* pages = m_tabs->findChild<QStackedWidget*>())
            pages->setAccessibleName(QStringLiteral("Find a page"));
        auto* announcer = new fw::CAnnouncer(this);
        m_browser->onLinkReached = [announcer](const QString& text) {
            announcer->Announce(QStringLiteral("%1, link").arg(text));
        };
        // A link followed from the keyboard shows a new page: say which.
        connect(m_browser, &QTextBrowser::sourceChanged, announcer, [this, announcer] {
            if (m_browser->hasFocus())
                announcer->Announce(QStringLiteral("%1, page").arg(m_browser->documentTitle()));
        });
    }

    // The program's dialogs are application-modal, and Qt blocks every other window while one
    // is open. The help must stay usable meanwhile, as a separate help program would be: hang
    // the help window on the newest modal window, which Qt never blocks its own transients
    // for, and move on when that one goes away.
    void followModalWindow()
    {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || modal == windowHandle())
            return;
        if (m_modal)
            disconnect(m_modal, nullptr, this, nullptr);
        m_modal = modal;
        connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                QMetaObject::invokeMethod(this, &HelpWindow::leaveModalWindow, Qt::QueuedConnection);
        });
        windowHandle()->setTransientParent(modal);
    }

    void leaveModalWindow()
    {
        if (m_modal)
            disconnect(m_modal, nullptr, this, nullptr);
        m_modal = nullptr;
        windowHandle()->setTransientParent(nullptr);
        // An older modal window may still be open.
        followModalWindow();
    }

    QHelpEngine* m_engine;
    HelpBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_indexPage = nullptr;
    QLineEdit* m_search = nullptr;
    QPointer<QWindow> m_modal;
};

QtHelpEngine::QtHelpEngine() = default;

QtHelpEngine::QtHelpEngine(QString collectionFile)
    : m_collectionFile(std::move(collectionFile))
{
}

QtHelpEngine::~QtHelpEngine() { delete m_window.data(); }

bool QtHelpEngine::request(QWidget* /*requester*/, int command, unsigned long /*data*/)
{
    switch (command) {
    case fw::HELP_INDEX:
        return showIndex();
    case fw::HELP_QUIT:
        if (m_window)
            m_window->close();
        return true;
    default:
        return false;
    }
}

QWidget* QtHelpEngine::window() const { return m_window.data(); }

bool QtHelpEngine::showIndex()
{
    if (!m_window) {
        const QString file = m_collectionFile.isEmpty()
            ? fw::findDataFile(fw::applicationName() + QStringLiteral(".qhc"))
            : m_collectionFile;
        m_window = HelpWindow::open(file);
        if (!m_window)
            return false;
    }
    m_window->showIndex();
    return true;
}
