/*
 * Turns the program's arguments into a CommandLine that tells the caller to start, show a text or
 * stop with a usage error. ParseCommandLine walks the list once, noting the positions of Qt's
 * options and gathering the rest in a second list, which ParseOwnArguments gives to
 * QCommandLineParser. Nothing is printed here: the texts travel back in the result.
 */
#include "command_line.h"

#include "platform/file_names.h"
#include "product.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// An empty list, or a path whose last part is empty, falls back to "notelode", so the help and
// error texts have a name to show.
QString ProgramName(const QStringList& arguments) {
    const QString name = arguments.isEmpty() ? QString() : LastPathPart(arguments.constFirst());
    return name.isEmpty() ? QStringLiteral("notelode") : ShownFileName(name);
}

QString HelpText(const QString& program) {
    return QCoreApplication::translate(
               "CommandLine",
               "Usage: %1 [--data DIR]\n"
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
    // Both values go into one arg call, which fills the places in a single pass: a "%2" within the
    // program's name stays as it is, where chained calls would replace it.
    return {CommandLine::Action::UsageError,
            {},
            QCoreApplication::translate("CommandLine",
                                        "%1: %2\nUsage: %1 [--data DIR]\nTry '%1 --help' for more "
                                        "information.\n")
                .arg(program, problem),
            {},
            false};
}

// Qt's own command line options (QGuiApplication's, QApplication's and the
// X11 platform's), and whether each takes a value.
struct QtOption {
    // Without dashes, as FindQtOption strips one or two before it compares.
    QLatin1StringView name;
    // The value may be the next argument, which ParseCommandLine then sets apart together with the
    // option.
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {QLatin1StringView("platform"), true},        {QLatin1StringView("platformpluginpath"), true},
    {QLatin1StringView("platformtheme"), true},   {QLatin1StringView("plugin"), true},
    {QLatin1StringView("qwindowgeometry"), true}, {QLatin1StringView("qwindowicon"), true},
    {QLatin1StringView("qwindowtitle"), true},    {QLatin1StringView("reverse"), false},
    {QLatin1StringView("session"), true},         {QLatin1StringView("style"), true},
    {QLatin1StringView("stylesheet"), true},      {QLatin1StringView("widgetcount"), false},
    {QLatin1StringView("display"), true},         {QLatin1StringView("geometry"), true},
    {QLatin1StringView("title"), true},           {QLatin1StringView("name"), true},
    {QLatin1StringView("visual"), true},          {QLatin1StringView("nograb"), false},
    {QLatin1StringView("dograb"), false},         {QLatin1StringView("sync"), false},
    {QLatin1StringView("qmljsdebugger"), true},
};

// Gives the table's entry, or null for an argument that is not Qt's. "--style=Windows" loses its
// dashes and is split at the '=', so "style" matches with withValue true; "-platform=offscreen" is
// split too but refused, and goes on to the program's own parser.
const QtOption* FindQtOption(const QString& argument, bool& withValue) {
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--"))
        return nullptr;
    QStringView name = QStringView(argument).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    withValue = equals >= 0;
    if (withValue)
        name = name.left(equals);
    for (const QtOption& option : kQtOptions)
        // Only the style options also take their value after an '='.
        if (name == option.name &&
            (!withValue || option.name.startsWith(QLatin1StringView("style"))))
            return &option;
    return nullptr;
}

// The order of the checks decides which answer wins: a parse error or stray argument comes before
// help, help before version, and both before the checks of the folder. So "--help" with two
// "--data" still shows the help. The list must begin with the program's name, which the parser
// skips.
CommandLine ParseOwnArguments(const QString& program, const QStringList& arguments) {
    QCommandLineParser parser;
    // These descriptions are not what the user reads: the help comes from HelpText, so an option
    // added here has to be written in there as well.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("CommandLine", "Show this help and exit."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Show the program's version and exit."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QCoreApplication::translate("CommandLine", "The records folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(data);
    // The parser's own message names what is wrong (an unknown option, a
    // missing value); the usage lines follow it.
    if (!parser.parse(arguments))
        return UsageError(program, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return UsageError(program,
                          QCoreApplication::translate("CommandLine", "unexpected argument '%1'")
                              .arg(ShownFileName(parser.positionalArguments()[0])));
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, HelpText(program), {}, false};
    if (parser.isSet(version))
        return {CommandLine::Action::Version,
                {},
                product::kTitle + QLatin1Char(' ') + product::VersionText() + QLatin1Char('\n'),
                {},
                false};
    // values() keeps each folder given, where value() would return just the last and hide the
    // repetition.
    const QStringList folders = parser.values(data);
    if (folders.size() > 1)
        return UsageError(
            program, QCoreApplication::translate("CommandLine", "--data given more than once"));
    // An empty dataFolder means that --data was not given, so an empty name has to be refused here
    // or it would pass for that.
    if (!folders.isEmpty() && folders.constFirst().isEmpty())
        return UsageError(program,
                          QCoreApplication::translate("CommandLine", "--data needs a folder"));
    return {CommandLine::Action::Start, folders.value(0), {}, {}, false};
}

} // namespace

// For "notelode -style Windows --data notes", qtArguments becomes 1 and 2, styleGiven is true and
// the program's own list is "notelode --data notes". The positions count the program's name as 0
// and hold only for the list passed in.
CommandLine ParseCommandLine(const QStringList& arguments) {
    const QString program = ProgramName(arguments);
    // Qt's options go to QApplication; what is left is the program's.
    QStringList own = arguments.mid(0, 1);
    QList<int> qtArguments;
    bool styleGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The "--" goes along, so that the parser too takes what follows as positional;
            // ParseOwnArguments then refuses it as unexpected.
            own += arguments.mid(i);
            break;
        }
        if (argument == QLatin1String("--data")) {
            // Taken before FindQtOption can see the folder, so "--data -style" names a folder
            // "-style". As the last argument, "--data" is copied alone and the parser reports the
            // missing value.
            own += arguments.mid(i, 2);
            ++i;
            continue;
        }
        bool withValue = false;
        const QtOption* option = FindQtOption(argument, withValue);
        if (!option) {
            own.append(argument);
            continue;
        }
        // The whole name is compared, since "stylesheet" begins the same but does not choose the
        // widget style.
        styleGiven = styleGiven || option->name == QLatin1String("style");
        qtArguments.append(i);
        // The next argument is taken whatever it looks like: "-title --help" makes "--help" the
        // title and shows no help.
        if (option->takesValue && !withValue && i + 1 < arguments.size())
            qtArguments.append(++i);
    }
    CommandLine parsed = ParseOwnArguments(program, own);
    // Set afterwards, as ParseOwnArguments leaves both fields empty in each result it returns,
    // errors included.
    parsed.qtArguments = qtArguments;
    parsed.styleGiven = styleGiven;
    return parsed;
}

// Element i comes from argv[i], the program's name included, so positions found in this list hold
// for argv too.
QStringList ArgumentsFromNative(int argc, const char* const* argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(FileNameFromNative(argv[i]));
    return arguments;
}
