// SPDX-License-Identifier: MIT
// The help service against the help book the build compiles.

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include "services/qthelp.h"
#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/messagebox.h"

namespace {

// The collection the build compiles, named through CODEFUSE_HELP_COLLECTION. Most tests open it in
// place, and some copy it, its book and its search index from the same folder.
const QString builtCollection = QStringLiteral(CODEFUSE_HELP_COLLECTION);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so comparing it against bytes saved
    // earlier fails instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The index is filled in the background after the window opens.
QHelpIndexWidget* readyIndex(QWidget* window)
{
    auto* engine = window->findChild<QHelpEngine*>();
    auto* index = window->findChild<QHelpIndexWidget*>();
    // A window lacking either widget gives nullptr, so the caller's QVERIFY on the result fails.
    if (!engine || !index)
        return nullptr;
    // qWaitFor processes events while it polls, up to its default timeout. The index is ready only
    // once indexing has stopped and at least one keyword row exists. A timeout also gives nullptr.
    if (!QTest::qWaitFor([&] {
            return !engine->indexModel()->isCreatingIndex() && index->model()->rowCount() > 0;
        }))
        return nullptr;
    return index;
}

// The pages (and their anchors) a full-text search for word finds, waiting for the search.
QStringList searchPages(QWidget* window, const QString& word)
{
    auto* engine = window->findChild<QHelpEngine*>();
    if (!engine)
        return {QStringLiteral("no help engine")};
    QHelpSearchEngine* search = engine->searchEngine();
    bool done = false;
    // The connection is made before the search starts so a quick searchingFinished is not missed.
    // It is removed afterwards because the lambda holds the local done by reference.
    const auto connection = QObject::connect(search, &QHelpSearchEngine::searchingFinished, [&] { done = true; });
    search->queryWidget()->setSearchInput(word);
    // Return in the query widget's line edit starts the search, as a user would start it.
    QTest::keyClick(search->queryWidget()->findChild<QLineEdit*>(), Qt::Key_Return);
    // False only when the search did not report finishing within qWaitFor's timeout.
    const bool finished = QTest::qWaitFor([&] { return done; });
    QObject::disconnect(connection);
    if (!finished)
        return {QStringLiteral("search did not finish")};
    QStringList pages;
    // Only the file name of each result's URL is kept. A page with two results would appear twice,
    // so comparing with a one-entry list requires exactly one result.
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
        pages << result.url().fileName();
    return pages;
}

// The first block of the shown page that is a heading of the given level.
QTextBlock firstHeading(QTextBrowser* browser, int level)
{
    // Blocks are walked in document order, so the first match wins. An invalid block means no
    // heading of that level, which callers check with isValid.
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == level)
            return b;
    return {};
}

} // namespace

// Each slot builds its own QtHelpEngine and opens the help through request(parent, command, data).
// Windows and engines are local, so nothing carries over between slots.
class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void indexRequestOpensOneWindowOnTheIndex()
    {
        QtHelpEngine help(builtCollection);
        // The engine has no window until a request opens one.
        QVERIFY(!help.window());

        // A null parent and data 0: the request returns true once the window is shown.
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QWidget* window = help.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        // A parentless, non-modal top-level window, so it does not belong to any game window or
        // block one.
        QVERIFY(!window->parentWidget());
        QCOMPARE(window->windowModality(), Qt::NonModal);
        auto* tabs = window->findChild<QTabWidget*>();
        QVERIFY(tabs);
        // The tab showing is the one holding the index widget, so the request opened on the index.
        QVERIFY(tabs->currentWidget()->isAncestorOf(window->findChild<QHelpIndexWidget*>()));
        auto* browser = window->findChild<QTextBrowser*>();
        QVERIFY(browser);
        // The browser shows the book's opening page, recognised by its title text.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Codefuse Help")));

        // Away on the contents tab and hidden behind a minimised state, a second request
        // brings back the same window on its index.
        tabs->setCurrentIndex(1);
        // Showing a different tab and minimising puts the window in the state the second request
        // must undo.
        window->showMinimized();
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QCOMPARE(help.window(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
        QCOMPARE(tabs->currentIndex(), 0);
        // Counts visible top-level widgets holding an index widget. A second request that opened a
        // new window instead of reusing the old one would make this 2.
        int helpWindows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            helpWindows += top->isVisible() && top->findChild<QHelpIndexWidget*>() ? 1 : 0;
        QCOMPARE(helpWindows, 1);
    }

    void quitRequestClosesTheWindowAndIndexReopensIt()
    {
        QtHelpEngine help(builtCollection);
        // Quitting when no window is open still reports success.
        QVERIFY(help.request(nullptr, fw::HELP_QUIT, 0)); // nothing open: nothing to do

        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        // A QPointer clears when its widget is deleted, so the test can tell a destroyed window
        // from a merely hidden one.
        QPointer<QWidget> first = help.window();
        QVERIFY(help.request(nullptr, fw::HELP_QUIT, 0));
        QVERIFY(!first || !first->isVisible());
        // The deletion may come after request returns, so QTRY_VERIFY keeps processing events
        // until the pointer clears.
        QTRY_VERIFY(!first);
        QVERIFY(!help.window());

        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QVERIFY(help.window() && help.window()->isVisible());
    }

    void closingTheWindowByHandLeavesTheServiceWorking()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QPointer<QWidget> window = help.window();
        // Closing by hand destroys the window too, and the next request must build a fresh one
        // rather than use the deleted one.
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QVERIFY(help.window()->isVisible());
    }

    void unknownCommandIsRefused()
    {
        QtHelpEngine help(builtCollection);
        // Command 1 is not one the service handles: the request is refused and no window is
        // created.
        QVERIFY(!help.request(nullptr, 1, 0));
        QVERIFY(!help.window());
    }

    void unusableHelpFileFailsTheRequest_data()
    {
        // Each row names one way the collection or the files beside it can be unusable. The test
        // body builds that state in a temporary folder.
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("not a collection") << "garbage";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("no book registered") << "nobook";
        QTest::newRow("book file missing") << "nobookfile";
        // The database library would wait for ever to open these for reading.
        QTest::newRow("a FIFO for the collection") << "fifo collection";
        QTest::newRow("a FIFO for the book") << "fifo book";
        QTest::newRow("a FIFO for the search index") << "fifo index";
    }

    void unusableHelpFileFailsTheRequest()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("codefuse.qhc"));
        // "empty" is opened and closed with nothing written, "garbage" gets 4096 'x' bytes, and
        // "truncated" gets the first 1000 bytes of the real collection.
        if (kind == QLatin1String("empty") || kind == QLatin1String("garbage")
            || kind == QLatin1String("truncated")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("garbage"))
                file.write(QByteArray(4096, 'x'));
            if (kind == QLatin1String("truncated"))
                file.write(readAll(builtCollection).left(1000));
        } else if (kind == QLatin1String("nobook")) {
            // setupData on a new path creates a valid collection file with no documentation
            // registered, which the next line confirms.
            QHelpEngineCore empty(path);
            QVERIFY(empty.setupData());
            QVERIFY(empty.registeredDocumentations().isEmpty());
        } else if (kind == QLatin1String("nobookfile")) {
            // The collection names its book relative to itself; here the book is not beside it.
            QVERIFY(QFile::copy(builtCollection, path));
        } else if (kind.startsWith(QLatin1String("fifo"))) {
            // The folder is laid out like the build's: collection, book and .codefuse/fts index.
            // Only the file the kind names becomes a FIFO; the rest are real copies.
            const QDir built = QFileInfo(builtCollection).dir();
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".codefuse")));
            for (const QString& name : {QStringLiteral("codefuse.qhc"), QStringLiteral("codefuse.qch"),
                                        QStringLiteral(".codefuse/fts")}) {
                const QString to = dir.filePath(name);
                // For "fifo book", for example, only codefuse.qch ends with ".qch", so that file
                // alone becomes a FIFO and the other two are copied.
                const bool fifo = (kind == QLatin1String("fifo collection") && name.endsWith(QLatin1String(".qhc")))
                    || (kind == QLatin1String("fifo book") && name.endsWith(QLatin1String(".qch")))
                    || (kind == QLatin1String("fifo index") && name.endsWith(QLatin1String("fts")));
                // mkfifo returns 0 on success; mode 0600 lets only the owner read or write it.
                if (fifo)
                    QCOMPARE(::mkfifo(QFile::encodeName(to).constData(), 0600), 0);
                else
                    QVERIFY(QFile::copy(built.filePath(name), to));
            }
        }

        // Every unusable case must fail HELP_INDEX and leave no window, yet a later quit still
        // succeeds.
        QtHelpEngine help(path);
        QVERIFY(!help.request(nullptr, fw::HELP_INDEX, 0));
        QVERIFY(!help.window());
        QVERIFY(help.request(nullptr, fw::HELP_QUIT, 0));
    }

    void helpWorksFromAnotherFolderAndLeavesTheFilesUntouched()
    {
        // As installed: the two files side by side somewhere else.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The book and the search index sit beside the collection in the build folder, at the same
        // relative paths used in the copy.
        const QString builtBook = QFileInfo(builtCollection).dir().filePath(QStringLiteral("codefuse.qch"));
        const QString collection = dir.filePath(QStringLiteral("codefuse.qhc"));
        const QString book = dir.filePath(QStringLiteral("codefuse.qch"));
        const QString builtIndex = QFileInfo(builtCollection).dir().filePath(QStringLiteral(".codefuse/fts"));
        const QString index = dir.filePath(QStringLiteral(".codefuse/fts"));
        QVERIFY(QFile::copy(builtCollection, collection));
        QVERIFY(QFile::copy(builtBook, book));
        // QFile::copy does not create folders, so .codefuse must exist before the index is copied
        // into it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".codefuse")));
        QVERIFY(QFile::copy(builtIndex, index));
        // Bytes saved before use, to prove afterwards that opening, indexing, searching and
        // quitting changed none of the three files.
        const QByteArray collectionBefore = readAll(collection);
        const QByteArray bookBefore = readAll(book);
        const QByteArray indexBefore = readAll(index);
        {
            // The engine lives in its own scope so it is destroyed before the comparisons, and
            // anything written at destruction is caught too.
            QtHelpEngine help(collection);
            QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
            QVERIFY(readyIndex(help.window()));
            // A word found only in clocks.html: the full-text search must work from the copied
            // files in the new folder.
            QCOMPARE(searchPages(help.window(), QStringLiteral("midnight")), QStringList{QStringLiteral("clocks.html")});
            QVERIFY(help.request(nullptr, fw::HELP_QUIT, 0));
        }
        QCOMPARE(readAll(collection), collectionBefore);
        QCOMPARE(readAll(book), bookBefore);
        QCOMPARE(readAll(index), indexBefore);
        // Exactly the collection, the book and the .codefuse folder, with only the index file
        // inside it. A cache or lock file left behind would raise either count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
        QCOMPARE(QDir(dir.filePath(QStringLiteral(".codefuse"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void everyIndexKeywordOpensAPage()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QHelpIndexWidget* index = readyIndex(help.window());
        QVERIFY(index);
        auto* engine = help.window()->findChild<QHelpEngine*>();
        auto* browser = help.window()->findChild<QTextBrowser*>();

        // For every keyword: it has links, each link's page has data, and activating the keyword
        // opens its first link with real text.
        const int keywords = index->model()->rowCount();
        for (int row = 0; row < keywords; ++row) {
            const QModelIndex item = index->model()->index(row, 0);
            const QString keyword = item.data().toString();
            const QList<QHelpLink> links = engine->documentsForKeyword(keyword);
            QVERIFY2(!links.isEmpty(), qPrintable(keyword));
            for (const QHelpLink& link : links)
                QVERIFY2(!engine->fileData(link.url).isEmpty(), qPrintable(link.url.toString()));

            // Clearing first makes sure the source and text checked next come from this activation
            // and not the previous keyword's.
            browser->clear();
            index->setCurrentIndex(item);
            index->activateCurrentItem();
            QCOMPARE(browser->source(), links.first().url);
            // Over 100 characters of trimmed text rules out a blank or error page.
            QVERIFY2(browser->toPlainText().trimmed().size() > 100, qPrintable(keyword));
        }
    }

    void indexSearchFieldFindsAKeyword()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QHelpIndexWidget* index = readyIndex(help.window());
        QVERIFY(index);
        // The index filter is found by its object name, indexFilter.
        auto* search = help.window()->findChild<QLineEdit*>(QStringLiteral("indexFilter"));
        auto* browser = help.window()->findChild<QTextBrowser*>();
        QVERIFY(search && browser);

        // Typing lower-case "easiest" must select the keyword "Easiest", and Return then opens
        // that keyword's page.
        QTest::keyClicks(search, QStringLiteral("easiest"));
        QCOMPARE(index->currentIndex().data().toString(), QStringLiteral("Easiest"));
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(browser->source().path().endsWith(QStringLiteral("/difficulty.html")));
    }

    // What a screen reader calls the parts (Orca's own reading is in the Orca test).
    void partsHaveNamesForScreenReaders()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QWidget* window = help.window();
        QVERIFY(readyIndex(window));
        // A missing widget, or one with no accessible interface, names itself "(none)", so a
        // failed comparison shows which part lacks a name.
        auto nameOf = [](QWidget* w) {
            QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
            return iface ? iface->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        QCOMPARE(nameOf(window->findChild<QLineEdit*>(QStringLiteral("indexFilter"))),
                 QStringLiteral("Look up in the index"));
        QCOMPARE(nameOf(window->findChild<QHelpIndexWidget*>()), QStringLiteral("Index"));
        QCOMPARE(nameOf(window->findChild<QHelpContentWidget*>()), QStringLiteral("Contents"));
        QCOMPARE(nameOf(window->findChild<QTextBrowser*>()), QStringLiteral("Help page"));
    }

    void pagesShowTheBooksStyleSheetAtNormalWeight()
    {
        // The game sets a bold font for its dialogs; the help window is not one of them.
        const QFont before = QApplication::font();
        // The scope guard puts back the application font even when a failing check returns early,
        // so later slots see the usual font.
        QApplication::setFont(fw::dialogFont());
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QWidget* window = help.window();
        auto* engine = window->findChild<QHelpEngine*>();
        auto* browser = window->findChild<QTextBrowser*>();
        QVERIFY(engine && browser);
        QVERIFY(!browser->font().bold());
        QVERIFY(!browser->document()->defaultFont().bold());

        // All html files of the first registered book. With no book, value(0) gives an empty name
        // and the size check below fails.
        const QList<QUrl> pages = engine->files(engine->registeredDocumentations().value(0), QString(),
                                                QStringLiteral("html"));
        QVERIFY(pages.size() >= 10);
        int tables = 0;
        for (const QUrl& url : pages) {
            const QString page = url.fileName();
            browser->setSource(url);
            // Headings in the book's dark red, from style.css.
            const QTextBlock h1 = firstHeading(browser, 1);
            QVERIFY2(h1.isValid(), qPrintable(page));
            // The first fragment of the page's first h1 must be 0x800000.
            QCOMPARE(h1.begin().fragment().charFormat().foreground().color(), QColor(0x80, 0, 0));
            // Body text at normal weight.
            QTextBlock body = h1.next();
            // Headings, empty blocks and blocks inside tables are skipped to reach the first block
            // of running text after the title.
            while (body.isValid() && (body.blockFormat().headingLevel() != 0 || body.text().isEmpty()
                                      || QTextCursor(body).currentTable()))
                body = body.next();
            QVERIFY2(body.isValid(), qPrintable(page));
            // resolve fills what the fragment leaves unset from the document's default font, so
            // boldness inherited from the default is caught as well.
            const QFont shown = body.begin().fragment().charFormat().font().resolve(browser->document()->defaultFont());
            QVERIFY2(!shown.bold(), qPrintable(page + QLatin1String(": ") + body.text()));
            // Table cells with the style sheet's one-pixel grey rules.
            for (QTextFrame* frame : browser->document()->rootFrame()->childFrames()) {
                // Only tables directly under the root frame are examined, and only their first
                // cell.
                if (auto* table = qobject_cast<QTextTable*>(frame)) {
                    const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
                    QCOMPARE(cell.leftBorder(), 1.0);
                    QCOMPARE(cell.leftBorderBrush().color(), QColor(0x80, 0x80, 0x80));
                    ++tables;
                }
            }
        }
        // At least one page of the book must contain such a table.
        QVERIFY(tables > 0);
    }

    void searchFindsWordsInThePages_data()
    {
        // Each row pairs a word with the single page expected to contain it.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("page");
        // Words of the running text only, in no title or index keyword.
        QTest::newRow("clocks") << "midnight" << "clocks.html";
        QTest::newRow("winning") << "congratulates" << "winning.html";
        QTest::newRow("board") << "twelve" << "board.html";
        QTest::newRow("settings file") << "environment" << "settingsfile.html";
    }

    void searchFindsWordsInThePages()
    {
        QFETCH(QString, word);
        QFETCH(QString, page);
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        // A word in none of the pages must give no results before the real word is searched in the
        // same window.
        QVERIFY(searchPages(help.window(), QStringLiteral("xylophone")).isEmpty());
        QCOMPARE(searchPages(help.window(), word), QStringList{page});

        // A result opens its page.
        auto* engine = help.window()->findChild<QHelpEngine*>();
        auto* browser = help.window()->findChild<QTextBrowser*>();
        // Emitting requestShowLink with the first result's URL acts as clicking that result, and
        // the browser must then show its page.
        emit engine->searchEngine()->resultWidget()->requestShowLink(
            engine->searchEngine()->searchResults(0, 1).value(0).url());
        QCOMPARE(browser->source().fileName(), page);
        QVERIFY(browser->toPlainText().contains(word, Qt::CaseInsensitive));
    }

    void everyContentsEntryOpensAPage()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        auto* engine = help.window()->findChild<QHelpEngine*>();
        QHelpContentModel* contents = engine->contentModel();
        // The contents model is built in the background, so the test waits for it to finish and to
        // have rows.
        QTRY_VERIFY(!contents->isCreatingContents() && contents->rowCount() > 0);

        int entries = 0;
        // A std::function lets the lambda call itself. It walks depth-first and counts entries at
        // every level, checking each entry's page has data.
        std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
            for (int row = 0; row < contents->rowCount(parent); ++row) {
                const QModelIndex item = contents->index(row, 0, parent);
                const QUrl url = contents->contentItemAt(item)->url();
                QVERIFY2(!engine->fileData(url).isEmpty(), qPrintable(url.toString()));
                ++entries;
                visit(item);
            }
        };
        visit(QModelIndex());
        // One entry per page of the book, and the three parts of the clocks page.
        QCOMPARE(entries, 13);
    }

    void helpStaysUsableWhileAModalDialogIsOpen()
    {
        QtHelpEngine help(builtCollection);
        QVERIFY(help.request(nullptr, fw::HELP_INDEX, 0));
        QWidget* window = help.window();
        QHelpIndexWidget* index = readyIndex(window);
        QVERIFY(index);
        auto* browser = window->findChild<QTextBrowser*>();

        // A plain window shows what Qt does to windows under an application-modal dialog.
        QWidget plain;
        // An ordinary window with a button shows, through its click count, whether Qt is blocking
        // input under the modal dialogs.
        auto* plainButton = new QPushButton(QStringLiteral("Plain"), &plain);
        int plainClicks = 0;
        connect(plainButton, &QPushButton::clicked, [&] { ++plainClicks; });
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));

        // Both dialogs are application-modal. Only the outer one is shown now; the inner one is
        // shown later to nest them.
        QDialog outer;
        outer.setWindowModality(Qt::ApplicationModal);
        outer.show();
        QDialog inner;
        inner.setWindowModality(Qt::ApplicationModal);

        // Double-clicks a keyword row through the platform window, so Qt's modal blocking applies,
        // and reports whether the browser received any text. Each call uses a different row.
        auto openFirstKeyword = [&](int row) {
            const QModelIndex item = index->model()->index(row, 0);
            browser->clear();
            // Through the platform window, where Qt turns away input to blocked windows.
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                index->viewport()->mapTo(window, index->visualRect(item).center()));
            return !browser->toPlainText().isEmpty();
        };

        // The plain window is blocked by the outer dialog, so its button gets no click.
        QTest::mouseClick(plain.windowHandle(), Qt::LeftButton, {}, plainButton->geometry().center());
        QCOMPARE(plainClicks, 0);
        QVERIFY(openFirstKeyword(0));

        inner.show(); // nested: a second modal dialog over the first
        QVERIFY(openFirstKeyword(1));
        inner.hide();
        // qWait(0) processes pending events so the modal state after hiding takes effect before
        // the next click.
        QTest::qWait(0);
        QVERIFY(openFirstKeyword(2));

        outer.hide();
        QTest::qWait(0);
        // With both dialogs gone, the help window must not be left with a transient parent.
        QVERIFY(!window->windowHandle()->transientParent());
        QVERIFY(openFirstKeyword(3));
        QTest::mouseClick(plain.windowHandle(), Qt::LeftButton, {}, plainButton->geometry().center());
        // Once no modal dialog remains, the plain window takes input again.
        QCOMPARE(plainClicks, 1);
    }

    void helpOpenedFromAModalDialogIsUsable()
    {
        // F1 in a dialog opens the help while that dialog is modal.
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QtHelpEngine help(builtCollection);
        // The modal dialog is passed as the parent, yet the window must stay parentless, take
        // input, and leave the dialog open.
        QVERIFY(help.request(&dialog, fw::HELP_INDEX, 0));
        QWidget* window = help.window();
        QHelpIndexWidget* index = readyIndex(window);
        QVERIFY(index);
        auto* browser = window->findChild<QTextBrowser*>();
        browser->clear();
        const QModelIndex item = index->model()->index(0, 0);
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
            index->viewport()->mapTo(window, index->visualRect(item).center()));
        QVERIFY(!browser->toPlainText().isEmpty());
        QVERIFY(dialog.isVisible());
        QVERIFY(!window->parentWidget());
    }

    void collectionIsFoundByTheProgramsName()
    {
        // A default-built engine finds no collection beside the program yet, so the request fails.
        QVERIFY(!QtHelpEngine().request(nullptr, fw::HELP_INDEX, 0));

        // Beside the program, under the program's name, next to the book it refers to.
        const QString named = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                      + QStringLiteral(".qhc"));
        // An old copy is removed first because QFile::copy will not overwrite. The result is
        // checked only after the copy is removed again, so a failure does not leave it beside the
        // program.
        QFile::remove(named);
        QVERIFY(QFile::copy(builtCollection, named));
        QtHelpEngine help;
        const bool shown = help.request(nullptr, fw::HELP_INDEX, 0);
        // Quit closes the window before its collection file is removed.
        help.request(nullptr, fw::HELP_QUIT, 0);
        QFile::remove(named);
        QVERIFY(shown);
    }

    void winHelpReportsFailureInTheFrameworksBox_data()
    {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<bool>("fails");
        // Each row pairs a collection path with whether opening it should fail. A path in a
        // nonexistent folder must fail.
        QTest::newRow("help book present") << builtCollection << false;
        QTest::newRow("help book missing") << QStringLiteral("/nonexistent/codefuse.qhc") << true;
    }

    void winHelpReportsFailureInTheFrameworksBox()
    {
        QFETCH(QString, collection);
        QFETCH(bool, fails);
        QtHelpEngine help(collection);
        // Registers this engine so the dialog's WinHelp reaches it. It is unset again before the
        // checks below, so a failing comparison cannot leave the framework holding this local
        // engine.
        fw::setHelpEngine(&help);
        fw::DlgTemplate tmpl;
        tmpl.caption = "Stand-in";
        tmpl.cx = 100;
        tmpl.cy = 40;
        fw::CDialog dialog(tmpl);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Seen records the box inside the answerer, since the box exists only while the answerer
        // runs.
        struct Seen {
            bool box = false;
            QString text, caption;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QList<QAbstractButton*> buttons;
            QMessageBox::StandardButton okButton = QMessageBox::NoButton;
            QWidget* owner = nullptr;
        } seen;
        // The answerer replaces showing the box: it records what the box would show and answers
        // IDOK as if OK were pressed. It is reset afterwards with an empty function.
        fw::setMessageBoxAnswerer([&](QMessageBox& box) {
            seen.box = true;
            seen.text = box.text();
            seen.caption = box.windowTitle();
            seen.icon = box.icon();
            seen.buttons = box.buttons();
            // value(0) is nullptr when the box has no buttons, and standardButton then gives
            // NoButton.
            seen.okButton = box.standardButton(seen.buttons.value(0));
            seen.owner = box.parentWidget();
            return fw::IDOK;
        });
        dialog.WinHelp(0, fw::HELP_INDEX);
        fw::setMessageBoxAnswerer({});
        fw::setHelpEngine(nullptr);

        // A box appears exactly when the help fails, and a help window exists exactly when it does
        // not. The dialog stays open either way.
        QCOMPARE(seen.box, fails);
        QCOMPARE(help.window() != nullptr, !fails);
        QVERIFY(dialog.isVisible());
        if (!fails)
            return;
        QCOMPARE(seen.text, QStringLiteral("Failed to launch help."));
        QCOMPARE(seen.buttons.size(), 1);
        QCOMPARE(seen.okButton, QMessageBox::Ok);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        // The caption is the program's file name without its extension.
        QCOMPARE(seen.caption, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        QCOMPARE(seen.owner, &dialog);
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include supplies the
// meta-object code for HelpTest's Q_OBJECT.
QTEST_MAIN(HelpTest)
#include "qthelp_test.moc"
