// Changes a record file as another program would, from a process of its own:
//   outside_change_helper HOW PATH
// HOW is one of the kinds in support/outside_change.h. Exits 0 once done.
#include "support/outside_change.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: outside_change_helper HOW PATH\n");
        return 2;
    }
    const bool done = outsideChange::ChangeFromOutside(QString::fromLocal8Bit(argv[1]),
                                                       QString::fromLocal8Bit(argv[2]));
    return done ? 0 : 1;
}
