<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 [--data DIR]
Try &apos;%1 --help&apos; for more information.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the program&apos;s version and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The records folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--data given more than once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--data needs a folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Number: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file changed while it was written: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HtmlHighlight</name>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlighting HTML code...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlighting HTML code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error in while highlightinh HTML code: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>No default printer is installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer is not ready.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer reported an error.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordDocument</name>
    <message>
        <source>An error occured while loading the selected file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while printing:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t save. No file was opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save it as plain text anyway? Its formatting is then lost for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace it with your text anyway? Its other version is then lost for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly.<byte value="xd"/>
<byte value="xd"/>
It is open read-only: it cannot be saved from here, so its file stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied (the record holds %1 and is open read-only): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with your text.<byte value="xd"/>
No: save your text as the new record %1 beside it.<byte value="xd"/>
Cancel: save nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>NUL bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the character U+%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordFileCopy</name>
    <message>
        <source>Path/File access error (the file is this record itself)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordFolderSeed</name>
    <message>
        <source>An error occured while copying the program&apos;s files into the records folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordLoader</name>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordNaming</name>
    <message>
        <source>A record needs a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; name folders, not records.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain &quot;/&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain a NUL character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record&apos;s name cannot begin with &quot;.&quot;: the file would be hidden and the record would not be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name is too long: a file name here can have at most %1 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record&apos;s file has no extension, so the list would show the name &quot;%1&quot;. Choose a name without &quot;.&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordOps</name>
    <message>
        <source>sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace it anyway? Its text is then lost for good.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured while deleting the record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A record named &quot;%1&quot; exists already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the name of the new record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured while creating the record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the new name of the record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured while renaming the record:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The record &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is this record itself and cannot be added again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really replace recordset &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really delete recordset &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; exists already in the record folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordSearch</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the beginning you want to search for:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the entry you want to search for:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This beginning does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This entry does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordTextSearch</name>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input the text you want to search for:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This text does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot go to the trash:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateReminder</name>
    <message>
        <source>Updater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are using %1 for the first time! Maybe there is already a newer version of the tool or of its components!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maybe there is already a newer version of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
Actual version: %1<byte value="xd"/>
The latest version can be downloaded from %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notelode icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured while opening your default browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Rightclick on this textbox to get a popup menu with additional options / features.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>
Rightclick on the listbox to get a popup menu with features<byte value="xd"/>
which pertain the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notelode --- </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a file from the list on the left side and click the &quot;Open&quot; button (alternative: Return or doublecklick on the list item).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Breakrows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Highlight Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;HTML</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show at Start&amp;up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record list menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for &amp;beginning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for complete &amp;entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue search (beginning)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue search (entry)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rena&amp;me...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search in te&amp;xt...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured while loading the files into the list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Notelode logo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>frmTip</name>
    <message>
        <source>Did you know...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Tips at Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tip of the day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Tips at Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File TIPOFDAY.TXT not found!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>product</name>
    <message>
        <source>Version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>by the Notelode developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Notelode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written by the Notelode developers. Free software: use, copy and share it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Concept: the Notelode Project team</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Programming: the Notelode developers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Design: the Notelode artwork group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please report any bug you find by e-mail to:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
