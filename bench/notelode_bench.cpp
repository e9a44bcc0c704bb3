/*
 * Runs one benchmark, chosen by the first argument, from a registry that BenchCommand objects fill
 * as they are constructed. main looks the name up twice: in the raw argv, to settle the display
 * platform before QApplication exists, and in Qt's own argument list, to run the function with
 * what follows the name.
 */
#include "bench.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
struct Entry {
    const char* usage;
    BenchFn fn;
    BenchDisplay display;
};
std::map<std::string, Entry>& Registry() {
    // Built on first use, so a BenchCommand constructed before main, in whatever order, still
    // finds a live map.
    static std::map<std::string, Entry> registry;
    return registry;
}
} // namespace

BenchCommand::BenchCommand(const char* name, const char* usage, BenchFn fn, BenchDisplay display) {
    Registry()[name] = {usage, fn, display};
}

// "VmHWM:   5120 kB" is cut after the field, trimmed and split at the space, giving 5120. A file
// that does not open, or has no such line, gives -1.
long StatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const qsizetype length = qsizetype(std::strlen(field));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long PeakRssKiB() {
    return StatusKiB("VmHWM:");
}

int main(int argc, char** argv) {
    // The benchmarks run without a display, but for those of a real window.
    const auto command = argc > 1 ? Registry().find(argv[1]) : Registry().end();
    const bool real = command != Registry().end() && command->second.display == BenchDisplay::Real;
    if (!real && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || !Registry().count(args.first().toStdString())) {
        std::fprintf(stderr, "usage: notelode-bench COMMAND ...\n");
        for (const auto& [name, entry] : Registry())
            std::fprintf(stderr, "  notelode-bench %s\n", entry.usage);
        return 2;
    }
    const Entry& e = Registry()[args.takeFirst().toStdString()];
    return e.fn(args);
}
