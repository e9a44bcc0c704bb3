<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [--data DIR]
Notelode keeps a folder of text files as a database of records.

Options:
  -h, --help      Show this help and exit.
  -v, --version   Show the program&apos;s version and exit.
  --data DIR      Keep the records in DIR, the program&apos;s own files in
                  DIR/Prog.

Without --data the records are kept in the folder Data beside the
program when it exists and may be written into, else in Notelode/Data
in the per-user data folder (~/.local/share, or $XDG_DATA_HOME), which
the first start fills with the installed sample records and files.
</source>
        <translation>Aufruf: %1 [--data ORDNER]
Notelode verwaltet einen Ordner mit Textdateien als Sammlung von Notizen.

Optionen:
  -h, --help      Diese Hilfe zeigen und beenden.
  -v, --version   Die Version des Programms zeigen und beenden.
  --data ORDNER   Die Notizen in ORDNER aufbewahren, die Dateien des
                  Programms in ORDNER/Prog.

Ohne --data liegen die Notizen im Ordner Data neben dem Programm, wenn
es ihn gibt und er beschreibbar ist, sonst in Notelode/Data im
Datenordner des Benutzers (~/.local/share oder $XDG_DATA_HOME), den der
erste Start mit den installierten Beispielnotizen und Dateien füllt.
</translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 [--data DIR]
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Aufruf: %1 [--data ORDNER]
»%1 --help« zeigt weitere Informationen.
</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and exit.</source>
        <translation>Die Version des Programms zeigen und beenden.</translation>
    </message>
    <message>
        <source>The records folder.</source>
        <translation>Der Ordner der Notizen.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument »%1«</translation>
    </message>
    <message>
        <source>--data given more than once</source>
        <translation>--data mehr als einmal angegeben</translation>
    </message>
    <message>
        <source>--data needs a folder</source>
        <translation>--data braucht einen Ordner</translation>
    </message>
</context>
<context>
    <name>CompareJob</name>
    <message>
        <source>The texts could not be compared</source>
        <translation>Die Texte konnten nicht verglichen werden</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genug Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Number: </source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Nummer: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Fehler: </translation>
    </message>
</context>
<context>
    <name>EditJournal</name>
    <message>
        <source>Notelode cannot keep a journal of your unsaved changes in %1:<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
You can go on working; save your changes to keep them.</source>
        <translation>Notelode kann kein Journal Ihrer ungespeicherten Änderungen in %1 führen:<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Sie können weiterarbeiten; speichern Sie Ihre Änderungen, um sie zu behalten.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Pfad nicht gefunden</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Fehler beim Zugriff auf Pfad/Datei</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>The file changed while it was written: </source>
        <translation>Die Datei hat sich beim Schreiben geändert: </translation>
    </message>
</context>
<context>
    <name>HtmlHighlight</name>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genug Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Interner Fehler</translation>
    </message>
    <message>
        <source>Highlighting HTML code...</source>
        <translation>HTML-Code wird hervorgehoben...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Highlighting HTML code</source>
        <translation>HTML-Code hervorheben</translation>
    </message>
    <message>
        <source>Error in while highlightinh HTML code: </source>
        <translation>Fehler beim Hervorheben des HTML-Codes: </translation>
    </message>
</context>
<context>
    <name>JournalFile</name>
    <message>
        <source>it is empty</source>
        <translation>es ist leer</translation>
    </message>
    <message>
        <source>it is not a journal of Notelode</source>
        <translation>es ist kein Journal von Notelode</translation>
    </message>
    <message>
        <source>it is cut short before its header</source>
        <translation>es endet vor seinem Kopf</translation>
    </message>
    <message>
        <source>it was written by another version of Notelode</source>
        <translation>es wurde von einer anderen Version von Notelode geschrieben</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>sein Kopf ist beschädigt</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>No default printer is installed.</source>
        <translation>Es ist kein Standarddrucker eingerichtet.</translation>
    </message>
    <message>
        <source>The printer is not ready.</source>
        <translation>Der Drucker ist nicht bereit.</translation>
    </message>
    <message>
        <source>The printer reported an error.</source>
        <translation>Der Drucker hat einen Fehler gemeldet.</translation>
    </message>
</context>
<context>
    <name>RecordDocument</name>
    <message>
        <source>An error occured while loading the selected file:</source>
        <translation>Beim Laden der gewählten Datei ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Beim Speichern der Datei ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>An error occurred while printing:</source>
        <translation>Beim Drucken ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>Can&apos;t save. No file was opened.</source>
        <translation>Speichern nicht möglich. Es wurde keine Datei geöffnet.</translation>
    </message>
    <message>
        <source>Do you want to save changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>Sicher?</translation>
    </message>
    <message>
        <source>Save it as plain text anyway? Its formatting is then lost for good.</source>
        <translation>Trotzdem als reinen Text speichern? Die Formatierung geht dann endgültig verloren.</translation>
    </message>
    <message>
        <source>Replace it with your text anyway? Its other version is then lost for good.</source>
        <translation>Trotzdem durch Ihren Text ersetzen? Die andere Fassung geht dann endgültig verloren.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly.<byte value="xd"/>
<byte value="xd"/>
It is open read-only: it cannot be saved from here, so its file stays as it is.</source>
        <translation>Die Notiz %1 enthält %2, was Notelode nicht genau anzeigen kann.<byte value="xd"/>
<byte value="xd"/>
Sie ist schreibgeschützt geöffnet: Sie kann von hier aus nicht gespeichert werden, ihre Datei bleibt also, wie sie ist.</translation>
    </message>
    <message>
        <source>Permission denied (the record holds %1 and is open read-only): %2</source>
        <translation>Zugriff verweigert (die Notiz enthält %1 und ist schreibgeschützt geöffnet): %2</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>Das formatierte Original der Notiz %1</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>Die Notiz %1 wurde außerhalb von Notelode geändert: Ihre Datei ist nicht mehr da.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was opened.</source>
        <translation>Die Notiz %1 wurde seit dem Öffnen außerhalb von Notelode geändert.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with your text.<byte value="xd"/>
No: save your text as the new record %1 beside it.<byte value="xd"/>
Cancel: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Ja: sie durch Ihren Text ersetzen.<byte value="xd"/>
Nein: Ihren Text als neue Notiz %1 daneben speichern.<byte value="xd"/>
Abbrechen: nichts speichern.</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>Die Notiz %1</translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>NUL bytes</source>
        <translation>NUL-Bytes</translation>
    </message>
    <message>
        <source>the character U+%1</source>
        <translation>das Zeichen U+%1</translation>
    </message>
</context>
<context>
    <name>RecordFileCopy</name>
    <message>
        <source>Path/File access error (the file is this record itself)</source>
        <translation>Fehler beim Zugriff auf Pfad/Datei (die Datei ist diese Notiz selbst)</translation>
    </message>
</context>
<context>
    <name>RecordFolderSeed</name>
    <message>
        <source>An error occured while copying the program&apos;s files into the records folder:</source>
        <translation>Beim Kopieren der Programmdateien in den Ordner der Notizen ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Fehler: </translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>RecordLoader</name>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genug Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>RecordNaming</name>
    <message>
        <source>A record needs a name.</source>
        <translation>Eine Notiz braucht einen Namen.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; name folders, not records.</source>
        <translation>&quot;.&quot; und &quot;..&quot; bezeichnen Ordner, keine Notizen.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain &quot;/&quot;.</source>
        <translation>Der Name einer Notiz darf kein &quot;/&quot; enthalten.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain a NUL character.</source>
        <translation>Der Name einer Notiz darf kein NUL-Zeichen enthalten.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot begin with &quot;.&quot;: the file would be hidden and the record would not be listed.</source>
        <translation>Der Name einer Notiz darf nicht mit &quot;.&quot; beginnen: Die Datei wäre versteckt und die Notiz stünde nicht in der Liste.</translation>
    </message>
    <message>
        <source>The name is too long: a file name here can have at most %1 bytes.</source>
        <translation>Der Name ist zu lang: Ein Dateiname kann hier höchstens %1 Bytes haben.</translation>
    </message>
    <message>
        <source>The record&apos;s file has no extension, so the list would show the name &quot;%1&quot;. Choose a name without &quot;.&quot;.</source>
        <translation>Die Datei der Notiz hat keine Endung, die Liste würde also den Namen &quot;%1&quot; zeigen. Wählen Sie einen Namen ohne &quot;.&quot;.</translation>
    </message>
</context>
<context>
    <name>RecordOps</name>
    <message>
        <source>sure?</source>
        <translation>Sicher?</translation>
    </message>
    <message>
        <source>Replace it anyway? Its text is then lost for good.</source>
        <translation>Trotzdem ersetzen? Ihr Text geht dann endgültig verloren.</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>Endgültig löschen?</translation>
    </message>
    <message>
        <source>An error occured while deleting the record:</source>
        <translation>Beim Löschen der Notiz ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>A record named &quot;%1&quot; exists already.</source>
        <translation>Eine Notiz namens &quot;%1&quot; gibt es bereits.</translation>
    </message>
    <message>
        <source>Input the name of the new record:</source>
        <translation>Geben Sie den Namen der neuen Notiz ein:</translation>
    </message>
    <message>
        <source>An error occured while creating the record:</source>
        <translation>Beim Anlegen der Notiz ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>Input the new name of the record:</source>
        <translation>Geben Sie den neuen Namen der Notiz ein:</translation>
    </message>
    <message>
        <source>An error occured while renaming the record:</source>
        <translation>Beim Umbenennen der Notiz ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot;</source>
        <translation>Die Notiz &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is this record itself and cannot be added again.</source>
        <translation>Die Datei &quot;%1&quot; ist diese Notiz selbst und kann nicht noch einmal hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Really replace recordset &quot;%1&quot;?</source>
        <translation>Die Notiz &quot;%1&quot; wirklich ersetzen?</translation>
    </message>
    <message>
        <source>Really delete recordset &quot;%1&quot;?</source>
        <translation>Die Notiz &quot;%1&quot; wirklich löschen?</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; exists already in the record folder.</source>
        <translation>Die Datei &quot;%1&quot; gibt es bereits im Ordner der Notizen.</translation>
    </message>
</context>
<context>
    <name>RecordSearch</name>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Input the beginning you want to search for:</source>
        <translation>Geben Sie den Anfang ein, nach dem Sie suchen möchten:</translation>
    </message>
    <message>
        <source>Input the entry you want to search for:</source>
        <translation>Geben Sie den Eintrag ein, nach dem Sie suchen möchten:</translation>
    </message>
    <message>
        <source>This beginning does not exist.</source>
        <translation>Diesen Anfang gibt es nicht.</translation>
    </message>
    <message>
        <source>This entry does not exist.</source>
        <translation>Diesen Eintrag gibt es nicht.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Suche abgeschlossen</translation>
    </message>
</context>
<context>
    <name>RecordTextSearch</name>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Input the text you want to search for:</source>
        <translation>Geben Sie den Text ein, nach dem Sie suchen möchten:</translation>
    </message>
    <message>
        <source>This text does not exist.</source>
        <translation>Diesen Text gibt es nicht.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Suche abgeschlossen</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>The journal is kept for 7 days in %1.</source>
        <translation>Das Journal wird 7 Tage lang in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, last changed on %2 at %3.<byte value="xd"/>
<byte value="xd"/>
Do you want to recover the unsaved changes?</source>
        <translation>Notelode wurde beendet, ohne die Änderungen an der Notiz %1 zu speichern, zuletzt geändert am %2 um %3.<byte value="xd"/>
<byte value="xd"/>
Möchten Sie die ungespeicherten Änderungen wiederherstellen?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The end of the journal of the changes is damaged: every change before the damage is recovered.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Das Ende des Journals der Änderungen ist beschädigt: Jede Änderung vor der Beschädigung wird wiederhergestellt.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record was changed outside Notelode since: your text becomes the new record %1 beside it.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Die Notiz wurde seitdem außerhalb von Notelode geändert: Ihr Text wird zur neuen Notiz %1 daneben.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record&apos;s file is gone: your text becomes a new record under its name.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Die Datei der Notiz ist nicht mehr da: Ihr Text wird zu einer neuen Notiz unter ihrem Namen.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: recover the changes.<byte value="xd"/>
No: discard them.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Ja: die Änderungen wiederherstellen.<byte value="xd"/>
Nein: sie verwerfen.</translation>
    </message>
    <message>
        <source>An error occurred while saving the recovered text:</source>
        <translation>Beim Speichern des wiederhergestellten Textes ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>The recovered text is in the new record %1.</source>
        <translation>Der wiederhergestellte Text steht in der neuen Notiz %1.</translation>
    </message>
    <message>
        <source>Notelode found journals of unsaved changes that it cannot read:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode hat Journale ungespeicherter Änderungen gefunden, die es nicht lesen kann:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, but the record&apos;s file was changed or removed since, and the changes cannot be applied to it.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode wurde beendet, ohne die Änderungen an der Notiz %1 zu speichern, aber die Datei der Notiz wurde seitdem geändert oder entfernt, und die Änderungen lassen sich nicht auf sie anwenden.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The changes to the record %1 do not fit its text as it is now.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Die Änderungen an der Notiz %1 passen nicht zu ihrem jetzigen Text.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>sure?</source>
        <translation>Sicher?</translation>
    </message>
    <message>
        <source>%1 cannot go to the trash:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</source>
        <translation>%1 kann nicht in den Papierkorb:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</translation>
    </message>
</context>
<context>
    <name>UpdateReminder</name>
    <message>
        <source>Updater</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>You are using %1 for the first time! Maybe there is already a newer version of the tool or of its components!</source>
        <translation>Sie verwenden %1 zum ersten Mal! Vielleicht gibt es schon eine neuere Version des Programms oder seiner Bestandteile!</translation>
    </message>
    <message>
        <source>Maybe there is already a newer version of %1</source>
        <translation>Vielleicht gibt es schon eine neuere Version von %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Actual version: %1<byte value="xd"/>
The latest version can be downloaded from %2</source>
        <translation><byte value="xd"/>
Aktuelle Version: %1<byte value="xd"/>
Die neueste Version kann von %2 heruntergeladen werden</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About </source>
        <translation>Über </translation>
    </message>
    <message>
        <source>Notelode icon</source>
        <translation>Notelode-Symbol</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Homepage </source>
        <translation>Webseite </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>An error occured while opening your default browser.</source>
        <translation>Beim Öffnen Ihres Standardbrowsers ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>frmCompare</name>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Beim Speichern der Datei ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>%1
modified %2</source>
        <translation>%1
geändert %2</translation>
    </message>
    <message>
        <source>Compare - %1</source>
        <translation>Vergleichen - %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Conflict copy</source>
        <translation>Konfliktkopie</translation>
    </message>
    <message>
        <source>Comparing...</source>
        <translation>Vergleiche...</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>Take &amp;left</source>
        <translation>&amp;Links übernehmen</translation>
    </message>
    <message>
        <source>Take &amp;right</source>
        <translation>&amp;Rechts übernehmen</translation>
    </message>
    <message>
        <source>Take &amp;both</source>
        <translation>&amp;Beide übernehmen</translation>
    </message>
    <message>
        <source>&amp;Save merged</source>
        <translation>Zusammengeführt &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Merged text:</source>
        <translation>Zusammengeführter &amp;Text:</translation>
    </message>
    <message>
        <source>Merged text</source>
        <translation>Zusammengeführter Text</translation>
    </message>
    <message>
        <source>The record %1 is too large to compare: it has %2 MB, and Compare takes records of up to %3 MB.</source>
        <translation>Die Notiz %1 ist zu groß zum Vergleichen: Sie hat %2 MB, und Vergleichen nimmt Notizen bis %3 MB.</translation>
    </message>
    <message>
        <source>The record %1 has a line too long to compare: it has %2 characters, and Compare shows lines of up to %3.</source>
        <translation>Die Notiz %1 hat eine Zeile, die zu lang zum Vergleichen ist: Sie hat %2 Zeichen, und Vergleichen zeigt Zeilen bis %3.</translation>
    </message>
    <message>
        <source>An error occurred while comparing:</source>
        <translation>Beim Vergleichen ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly, so it cannot be compared.</source>
        <translation>Die Notiz %1 enthält %2, was Notelode nicht genau anzeigen kann, daher kann sie nicht verglichen werden.</translation>
    </message>
    <message>
        <source>The two texts are the same.</source>
        <translation>Die beiden Texte sind gleich.</translation>
    </message>
    <message>
        <source>left</source>
        <translation>links</translation>
    </message>
    <message>
        <source>right</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>both</source>
        <translation>beide</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>bearbeitet</translation>
    </message>
    <message>
        <source>Difference %1 of %2: %3</source>
        <translation>Unterschied %1 von %2: %3</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>Die Notiz %1 wurde außerhalb von Notelode geändert: Ihre Datei ist nicht mehr da.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was compared.</source>
        <translation>Die Notiz %1 wurde seit dem Vergleich außerhalb von Notelode geändert.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with the merged text.<byte value="xd"/>
No: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Ja: sie durch den zusammengeführten Text ersetzen.<byte value="xd"/>
Nein: nichts speichern.</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>Sicher?</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>Die Notiz %1</translation>
    </message>
    <message>
        <source>Replace it with the merged text anyway? Its other version is then lost for good.</source>
        <translation>Trotzdem durch den zusammengeführten Text ersetzen? Die andere Fassung geht dann endgültig verloren.</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>Das formatierte Original der Notiz %1</translation>
    </message>
    <message>
        <source>Save the merged text as plain text anyway? Its formatting is then lost for good.</source>
        <translation>Den zusammengeführten Text trotzdem als reinen Text speichern? Die Formatierung geht dann endgültig verloren.</translation>
    </message>
    <message>
        <source>The copy %1 was changed outside Notelode since it was compared, so it stays where it is.</source>
        <translation>Die Kopie %1 wurde seit dem Vergleich außerhalb von Notelode geändert und bleibt daher, wo sie ist.</translation>
    </message>
    <message>
        <source>The copy %1</source>
        <translation>Die Kopie %1</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>Endgültig löschen?</translation>
    </message>
    <message>
        <source>An error occured while deleting the copy:</source>
        <translation>Beim Löschen der Kopie ist ein Fehler aufgetreten:</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Rightclick on this textbox to get a popup menu with additional options / features.</source>
        <translation>Klicken Sie mit der rechten Maustaste in dieses Textfeld, um ein Kontextmenü mit weiteren Optionen / Funktionen zu öffnen.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Rightclick on the listbox to get a popup menu with features<byte value="xd"/>
which pertain the list.</source>
        <translation><byte value="xd"/>
Klicken Sie mit der rechten Maustaste in die Liste, um ein Kontextmenü mit<byte value="xd"/>
Funktionen für die Liste zu öffnen.</translation>
    </message>
    <message>
        <source>Notelode --- </source>
        <translation>Notelode --- </translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Choose a file from the list on the left side and click the &quot;Open&quot; button (alternative: Return or doublecklick on the list item).</source>
        <translation>Wählen Sie links eine Datei und klicken Sie auf &quot;Öffnen&quot; (oder: Eingabetaste oder Doppelklick auf den Eintrag).</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>Document menu</source>
        <translation>Dokumentmenü</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Breakrows</source>
        <translation>&amp;Zeilenumbruch</translation>
    </message>
    <message>
        <source>&amp;Highlight Code</source>
        <translation>Code &amp;hervorheben</translation>
    </message>
    <message>
        <source>&amp;HTML</source>
        <translation>&amp;HTML</translation>
    </message>
    <message>
        <source>&amp;Tips</source>
        <translation>&amp;Tipps</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>&amp;Anzeigen</translation>
    </message>
    <message>
        <source>Show at Start&amp;up</source>
        <translation>Beim &amp;Start anzeigen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>Record list menu</source>
        <translation>Menü der Notizliste</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Search for &amp;beginning</source>
        <translation>Nach &amp;Anfang suchen</translation>
    </message>
    <message>
        <source>Search for complete &amp;entry</source>
        <translation>Nach vollständigem Ein&amp;trag suchen</translation>
    </message>
    <message>
        <source>Continue search (beginning)</source>
        <translation>Suche fortsetzen (Anfang)</translation>
    </message>
    <message>
        <source>Continue search (entry)</source>
        <translation>Suche fortsetzen (Eintrag)</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Rena&amp;me...</source>
        <translation>&amp;Umbenennen...</translation>
    </message>
    <message>
        <source>Search in te&amp;xt...</source>
        <translation>Im Te&amp;xt suchen...</translation>
    </message>
    <message>
        <source>An error occured while loading the files into the list:</source>
        <translation>Beim Laden der Dateien in die Liste ist ein Fehler aufgetreten:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&amp;Compare...</source>
        <translation>&amp;Vergleichen...</translation>
    </message>
    <message>
        <source>&amp;Quick find...</source>
        <translation>&amp;Schnellsuche...</translation>
    </message>
    <message>
        <source>The page on using Notelode is not installed:
%1</source>
        <translation>Die Seite zur Bedienung von Notelode ist nicht installiert:
%1</translation>
    </message>
</context>
<context>
    <name>frmQuickFind</name>
    <message>
        <source>1 hit</source>
        <translation>1 Treffer</translation>
    </message>
    <message>
        <source>%1 hits</source>
        <translation>%1 Treffer</translation>
    </message>
    <message>
        <source>Quick find</source>
        <translation>Schnellsuche</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>  (too large, searched by name only)</source>
        <translation>  (zu groß, nur nach dem Namen durchsucht)</translation>
    </message>
    <message>
        <source>No record found; Enter makes a new record of this name.</source>
        <translation>Keine Notiz gefunden; die Eingabetaste legt eine neue Notiz dieses Namens an.</translation>
    </message>
    <message>
        <source>%1 records found, the first %2 shown.</source>
        <translation>%1 Notizen gefunden, die ersten %2 gezeigt.</translation>
    </message>
    <message>
        <source>1 record found.</source>
        <translation>1 Notiz gefunden.</translation>
    </message>
    <message>
        <source>%1 records found.</source>
        <translation>%1 Notizen gefunden.</translation>
    </message>
    <message>
        <source> Still reading the records: these are the results so far.</source>
        <translation> Die Notizen werden noch gelesen: Dies sind die bisherigen Ergebnisse.</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Notelode logo</source>
        <translation>Notelode-Logo</translation>
    </message>
</context>
<context>
    <name>frmTip</name>
    <message>
        <source>Did you know...</source>
        <translation>Wussten Sie schon...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Nächster Tipp</translation>
    </message>
    <message>
        <source>Show &amp;Tips at Startup</source>
        <translation>&amp;Tipps beim Start anzeigen</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>Tip of the day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>Next Tip</source>
        <translation>Nächster Tipp</translation>
    </message>
    <message>
        <source>Show Tips at Startup</source>
        <translation>Tipps beim Start anzeigen</translation>
    </message>
    <message>
        <source>File TIPOFDAY.TXT not found!</source>
        <translation>Datei TIPOFDAY.TXT nicht gefunden!</translation>
    </message>
</context>
<context>
    <name>product</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>by the Notelode developers</source>
        <translation>von den Notelode-Entwicklern</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Notelode</source>
        <translation>Copyright (c) 2026 Notelode</translation>
    </message>
    <message>
        <source>Written by the Notelode developers. Free software: use, copy and share it.</source>
        <translation>Geschrieben von den Notelode-Entwicklern. Freie Software: Benutzen, kopieren und weitergeben erlaubt.</translation>
    </message>
    <message>
        <source>Concept: the Notelode Project team</source>
        <translation>Konzept: das Team des Notelode-Projekts</translation>
    </message>
    <message>
        <source>Programming: the Notelode developers</source>
        <translation>Programmierung: die Notelode-Entwickler</translation>
    </message>
    <message>
        <source>Design: the Notelode artwork group</source>
        <translation>Gestaltung: die Notelode-Grafikgruppe</translation>
    </message>
    <message>
        <source>Please report any bug you find by e-mail to:</source>
        <translation>Bitte melden Sie gefundene Fehler per E-Mail an:</translation>
    </message>
</context>
</TS>
