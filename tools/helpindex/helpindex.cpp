// SPDX-License-Identifier: MIT
// Builds the full-text search index of a help collection at build time, so the installed
// help can search its pages from a folder the player cannot write to. Qt Help keeps the index
// beside the collection, in the folder ".<collection name>".
//
//   codefuse_helpindex <collection.qhc>

#include <QGuiApplication>
#include <QHelpEngineCore>
#include <QHelpSearchEngine>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // The indexer reads each page into a text document, which needs a GUI application; the
    // build machine may have no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <collection.qhc>\n", argv[0]);
        return 2;
    }
    QHelpEngineCore engine(QString::fromLocal8Bit(argv[1]));
    if (!engine.setupData() || engine.registeredDocumentations().isEmpty()) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], argv[1], qPrintable(engine.error()));
        return 1;
    }
    QHelpSearchEngine search(&engine);
    QObject::connect(&search, &QHelpSearchEngine::indexingFinished, &app, &QGuiApplication::quit);
    QTimer::singleShot(0, &search, [&search] { search.reindexDocumentation(); });
    app.exec();
    return 0;
}
