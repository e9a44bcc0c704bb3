#include "document/html_highlight.h"
#include "support/test_env.h"

class TestHtmlHighlight : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

NOTELODE_TEST_MAIN(TestHtmlHighlight)
#include "test_html_highlight.moc"
