// Every QtPrintSupport header includes this one first. The rules library puts this
// folder ahead of Qt's own, so a QtPrintSupport header in a rule stops the build here.
#error "QtPrintSupport in the rules library: this code belongs in notelode_windows"
