/*
 * Registers the picture resource once, however often it is asked.
 */
#include "pictures.h"

#include <QtGlobal>

static void InitPicturesResource() {
    Q_INIT_RESOURCE(pictures);
}

void EnsurePicturesLoaded() {
    static const bool done = (InitPicturesResource(), true);
    Q_UNUSED(done);
}
