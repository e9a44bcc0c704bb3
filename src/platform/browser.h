#pragma once

#include <QUrl>

// Opens an address in the user's default browser.
class Browser {
public:
    virtual ~Browser() = default;
    // False when no browser could be started.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

class QtBrowser : public Browser {
public:
    bool OpenUrl(const QUrl& url) override;
};
