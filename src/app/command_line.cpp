/*
 * Turns the program's arguments into a CommandLine value that says what to do next.
 * ArgumentsFromNative converts the raw strings, and ParseCommandLine checks them and picks one
 * action. Nothing is printed and the process is not ended here: help, version and error texts
 * travel back in the result for the caller to write.
 */
#include "command_line.h"

#include "platform/file_names.h"
#include "product.h"

#include <QCommandLineParser>

namespace {

// An empty list, or a first argument with no last path part, falls back to the fixed name.
QString ProgramName(const QStringList& arguments) {
    const QString name = arguments.isEmpty() ? QString() : LastPathPart(arguments.constFirst());
    return name.isEmpty() ? QStringLiteral("notelode") : ShownFileName(name);
}

QString HelpText(const QString& program) {
    return QStringLiteral("Usage: %1 [--data DIR]\n"
                          "Notelode keeps a folder of text files as a database of records.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help      Show this help and exit.\n"
                          "  -v, --version   Show the program's version and exit.\n"
                          "  --data DIR      Keep the records in DIR, the program's own files in\n"
                          "                  DIR/Prog.\n"
                          "\n"
                          "Without --data the records are kept in the folder Data beside the\n"
                          "program when it exists and may be written into, else in Notelode/Data\n"
                          "in the per-user data folder (~/.local/share, or $XDG_DATA_HOME), which\n"
                          "the first start fills with the installed sample records and files.\n")
        .arg(program);
}

CommandLine UsageError(const QString& program, const QString& problem) {
    // Both values go into one arg() call, which substitutes in a single pass, so a "%2" inside the
    // program's name stays as it is.
    return {CommandLine::Action::UsageError,
            {},
            QStringLiteral("%1: %2\nUsage: %1 [--data DIR]\nTry '%1 --help' for more "
                           "information.\n")
                .arg(program, problem)};
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    const QString program = ProgramName(arguments);
    // parse() is used below because process() would print and exit by itself.
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The records folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(data);
    // The parser's own message names what is wrong (an unknown option, a
    // missing value); the usage lines follow it.
    if (!parser.parse(arguments))
        return UsageError(program, parser.errorText());
    // Checked before help and version, so "--help extra" is a usage error.
    if (!parser.positionalArguments().isEmpty())
        return UsageError(program, QStringLiteral("unexpected argument '%1'")
                                       .arg(ShownFileName(parser.positionalArguments()[0])));
    // Help wins over version when both are given, and either one wins over a repeated or empty
    // --data.
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, HelpText(program)};
    if (parser.isSet(version))
        return {CommandLine::Action::Version,
                {},
                product::kTitle + QLatin1Char(' ') + product::VersionText() + QLatin1Char('\n')};
    // values() keeps each occurrence, so "--data a --data b" gives two entries and is refused
    // instead of one silently winning.
    const QStringList folders = parser.values(data);
    if (folders.size() > 1)
        return UsageError(program, QStringLiteral("--data given more than once"));
    // An empty folder must be refused, as an empty dataFolder means that the option was not given.
    if (!folders.isEmpty() && folders.constFirst().isEmpty())
        return UsageError(program, QStringLiteral("--data needs a folder"));
    // value(0) yields an empty string when the list is empty.
    return {CommandLine::Action::Start, folders.value(0), {}};
}

QStringList ArgumentsFromNative(int argc, const char* const* argv) {
    QStringList arguments;
    arguments.reserve(argc);
    // The program's name stays at index 0, which the parser skips and ProgramName reads.
    for (int i = 0; i < argc; ++i)
        arguments.append(FileNameFromNative(argv[i]));
    return arguments;
}
