// Random edits on two shown record views of the same text, one on Qt's
// layout and one on the program's lazy one, compared after every step.
//
//   lazy_layout_fuzz [--seeds FROM-TO] [--steps N] [--records plain,formatted]
//                    [--wraps on,off] [--minimise] [--verbose]
//
// Each seed makes a record and a list of steps: typing, line ends, Backspace
// and Delete, removing and pasting lines, undo and redo, wrapping switched,
// Ctrl+End and Ctrl+Home, resizes and scrolling. After a key the caret must
// be in view in both views. Now and then the lazy view lays out every block,
// and then everything must agree: the page's height and, unwrapped, its
// width, each block's top and height, the scroll ranges, the caret's
// rectangle and where clicks land. A failure prints its seed, step and what
// differed; --minimise then looks for the fewest steps that still fail.
// Exit status: 0 all held, 1 a failure, 2 bad arguments.

#include "support/layout_fuzz.h"
#include "support/test_env.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

using namespace layout_fuzz;

namespace {

bool ParseList(const QString& value, const QStringList& allowed, QStringList& out) {
    out = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& v : out) {
        if (!allowed.contains(v))
            return false;
    }
    return !out.isEmpty();
}

const char* const kUsage =
    "usage: lazy_layout_fuzz [--seeds FROM-TO] [--steps N] [--records plain,formatted]\n"
    "                        [--wraps on,off] [--minimise] [--verbose]\n"
    "Random edits, undo, wrapping, resizes and scrolling on two record views, one on\n"
    "Qt's layout and one on the lazy layout, compared after every step. Defaults:\n"
    "seeds 1-20, 300 steps, both kinds of record, wrapped and not. A failure prints\n"
    "its seed and step; --minimise then finds the fewest steps that still fail and\n"
    "lists them. A long run: lazy_layout_fuzz --seeds 1-500 --steps 1000\n";

} // namespace

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint32 from = 1;
    quint32 to = 20;
    int steps = 300;
    QStringList records{QStringLiteral("plain"), QStringLiteral("formatted")};
    QStringList wraps{QStringLiteral("on"), QStringLiteral("off")};
    bool minimise = false;
    bool verbose = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == QLatin1String("--seeds")) {
            const QStringList range = value.split(QLatin1Char('-'));
            from = range.value(0).toUInt(&ok);
            to = range.size() > 1 ? range[1].toUInt(&ok) : from;
            ++i;
        } else if (a == QLatin1String("--steps")) {
            steps = value.toInt(&ok);
            ++i;
        } else if (a == QLatin1String("--records")) {
            ok = ParseList(value, {QStringLiteral("plain"), QStringLiteral("formatted")}, records);
            ++i;
        } else if (a == QLatin1String("--wraps")) {
            ok = ParseList(value, {QStringLiteral("on"), QStringLiteral("off")}, wraps);
            ++i;
        } else if (a == QLatin1String("--minimise")) {
            minimise = true;
        } else if (a == QLatin1String("--verbose")) {
            verbose = true;
        } else if (a == QLatin1String("--help")) {
            std::printf("%s", kUsage);
            return 0;
        } else {
            ok = false;
        }
        if (!ok || to < from || steps < 0) {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    int failures = 0;
    int runs = 0;
    for (quint32 seed = from; seed <= to; ++seed) {
        for (const QString& record : records) {
            for (const QString& wrap : wraps) {
                const Run run = MakeRun(seed, record == QLatin1String("formatted"),
                                        wrap == QLatin1String("on"), steps);
                ++runs;
                const std::optional<Failure> failure = Replay(run, verbose);
                if (!failure)
                    continue;
                ++failures;
                std::printf("FAIL %s, step %d (%s): %s\n", qPrintable(RunName(run)), failure->step,
                            OpName(run.steps[size_t(failure->step)].op), qPrintable(failure->what));
                if (minimise) {
                    const Run least = Minimise(run, failure->step);
                    const std::optional<Failure> again = Replay(least, false);
                    std::printf("  %zu steps still fail (%s):\n", least.steps.size(),
                                again ? qPrintable(again->what) : "no longer");
                    Replay(least, true);
                    std::printf("  as a row:\n%s\n", qPrintable(AsRow(least)));
                }
                std::fflush(stdout);
            }
        }
    }
    std::printf("%d runs of %d steps, %d failed\n", runs, steps, failures);
    return failures ? 1 : 0;
}
