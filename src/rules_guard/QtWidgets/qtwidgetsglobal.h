// Every QtWidgets header includes this one first. The rules library puts this
// folder ahead of Qt's own, so a QtWidgets header in a rule stops the build here.
#error "QtWidgets in the rules library: this code belongs in notelode_windows"
