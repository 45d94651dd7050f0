// zemedit: an editor for Kanvo programs that runs them through libzem.
#include "editorwindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zemedit"));
    // ZEM_VERSION must be defined at build time as a string literal.
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEM_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edit and run Kanvo programs."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the program to open"));
    // Handles --help and --version here and ends the process on them, before any window exists.
    parser.process(app);

    EditorWindow window;
    // Only the first positional argument is opened, and the window is shown whether or not opening
    // succeeds.
    if (!parser.positionalArguments().isEmpty())
        window.openFile(parser.positionalArguments().constFirst());
    window.show();
    return app.exec();
}
