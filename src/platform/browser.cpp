/*
 * Hands the address to the desktop through Qt and passes its answer back.
 */
#include "browser.h"

#include <QDesktopServices>

bool QtBrowser::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
