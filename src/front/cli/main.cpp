// zevadav-journal: the journal of measurements from the command line, on the core the windows use.
#include "cli/commands.h"
#include "documents/programfaces.h"
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // Only the commands that write a document need fonts, and so the graphical application object; the
    // others start faster without it. The command is found before either is made.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString ignored;
    const std::optional<Invocation> inv = ParseArguments(arguments, &ignored);
    std::unique_ptr<QCoreApplication> app;
    if (inv && NeedsFonts(inv->command)) {
        // No display is needed to write a PDF: the offscreen platform, unless the user names one.
        [[maybe_unused]] const bool offscreen = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
        if (offscreen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
#ifdef Q_OS_WIN
        // There the offscreen platform lists the faces of one folder, and of none it cannot find without
        // saying so: the program's own, before the first face is asked for.
        if (offscreen && !qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
            qputenv("QT_QPA_FONTDIR", QFile::encodeName(Faces::ProgramFacesFolder()));
#endif
        // The report's faces as the windows find them: the ones carried beside the program (the Windows
        // program's folder "fonts"), and only fonts-liberation2's Liberation where it is installed.
        Faces::AdmitOnlyLiberation2();
        if (const QString problem = Faces::RegisterFacesIn(Faces::ProgramFacesFolder()); !problem.isEmpty())
            std::fprintf(stderr, "zevadav-journal: %s\n", problem.toUtf8().constData());
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QFile out, err;
    if (!out.open(stdout, QIODevice::WriteOnly) ||
        !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Exit::Failed;
    Console console(out, err);
    int code = RunCommandLine(QCoreApplication::arguments(), console);
    if (!out.flush() && code == Exit::Ok) {
        console.tell(QStringLiteral("не удалось записать результат в стандартный вывод"));
        code = Exit::NotWritten;
    }
    return code;
}
