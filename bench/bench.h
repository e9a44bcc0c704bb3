#pragma once

#include <QStringList>
#include <chrono>

// Each benchmark file registers its subcommands with a static BenchCommand.
using BenchFn = int (*)(const QStringList& args);

// Most benchmarks run offscreen; a few measure a real window on the display.
enum class BenchDisplay { Offscreen, Real };

struct BenchCommand {
    BenchCommand(const char* name, const char* usage, BenchFn fn,
                 BenchDisplay display = BenchDisplay::Offscreen);
};

// Wall-clock milliseconds of one call.
template <typename F> double TimeMs(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Peak resident memory of this process so far, in KiB (VmHWM).
long PeakRssKiB();
// A field of /proc/self/status in KiB ("VmRSS:" is the memory resident now),
// -1 when it cannot be read.
long StatusKiB(const char* field);
