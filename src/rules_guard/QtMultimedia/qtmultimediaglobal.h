// Every QtMultimedia header includes this one first. The rules library puts this
// folder ahead of Qt's own, so a QtMultimedia header in a rule stops the build here.
#error "QtMultimedia in the rules library: this code belongs in notelode_windows"
