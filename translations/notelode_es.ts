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
        <translation>Uso: %1 [--data CARPETA]
Notelode guarda una carpeta de archivos de texto como una colección de notas.

Opciones:
  -h, --help        Mostrar esta ayuda y salir.
  -v, --version     Mostrar la versión del programa y salir.
  --data CARPETA    Guardar las notas en CARPETA y los archivos propios
                    del programa en CARPETA/Prog.

Sin --data, las notas se guardan en la carpeta Data junto al programa
si existe y se puede escribir en ella; si no, en Notelode/Data dentro
de la carpeta de datos del usuario (~/.local/share, o $XDG_DATA_HOME),
que el primer inicio llena con las notas y archivos de ejemplo instalados.
</translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 [--data DIR]
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1: %2
Uso: %1 [--data CARPETA]
Pruebe «%1 --help» para más información.
</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostrar esta ayuda y salir.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and exit.</source>
        <translation>Mostrar la versión del programa y salir.</translation>
    </message>
    <message>
        <source>The records folder.</source>
        <translation>La carpeta de las notas.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>--data given more than once</source>
        <translation>--data indicado más de una vez</translation>
    </message>
    <message>
        <source>--data needs a folder</source>
        <translation>--data necesita una carpeta</translation>
    </message>
</context>
<context>
    <name>CompareJob</name>
    <message>
        <source>The texts could not be compared</source>
        <translation>No se han podido comparar los textos</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Memoria insuficiente</translation>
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
Número: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Error: </translation>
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
        <translation>Notelode no puede llevar un diario de sus cambios sin guardar en %1:<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Puede seguir trabajando; guarde sus cambios para conservarlos.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>File not found</source>
        <translation>Archivo no encontrado</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Ruta no encontrada</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>El archivo ya existe</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permiso denegado</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Disco lleno</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Error de acceso a la ruta/archivo</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>el archivo es de solo lectura</translation>
    </message>
    <message>
        <source>The file changed while it was written: </source>
        <translation>El archivo cambió mientras se escribía: </translation>
    </message>
</context>
<context>
    <name>HtmlHighlight</name>
    <message>
        <source>Out of memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Error interno</translation>
    </message>
    <message>
        <source>Highlighting HTML code...</source>
        <translation>Resaltando el código HTML...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Highlighting HTML code</source>
        <translation>Resaltado del código HTML</translation>
    </message>
    <message>
        <source>Error in while highlightinh HTML code: </source>
        <translation>Error al resaltar el código HTML: </translation>
    </message>
</context>
<context>
    <name>JournalFile</name>
    <message>
        <source>it is empty</source>
        <translation>está vacío</translation>
    </message>
    <message>
        <source>it is not a journal of Notelode</source>
        <translation>no es un diario de Notelode</translation>
    </message>
    <message>
        <source>it is cut short before its header</source>
        <translation>está cortado antes de su cabecera</translation>
    </message>
    <message>
        <source>it was written by another version of Notelode</source>
        <translation>lo escribió otra versión de Notelode</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>su cabecera está dañada</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>No default printer is installed.</source>
        <translation>No hay ninguna impresora predeterminada instalada.</translation>
    </message>
    <message>
        <source>The printer is not ready.</source>
        <translation>La impresora no está lista.</translation>
    </message>
    <message>
        <source>The printer reported an error.</source>
        <translation>La impresora ha informado de un error.</translation>
    </message>
</context>
<context>
    <name>RecordDocument</name>
    <message>
        <source>An error occured while loading the selected file:</source>
        <translation>Se ha producido un error al cargar el archivo elegido:</translation>
    </message>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Se ha producido un error al guardar el archivo:</translation>
    </message>
    <message>
        <source>An error occurred while printing:</source>
        <translation>Se ha producido un error al imprimir:</translation>
    </message>
    <message>
        <source>Can&apos;t save. No file was opened.</source>
        <translation>No se puede guardar. No se ha abierto ningún archivo.</translation>
    </message>
    <message>
        <source>Do you want to save changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>¿Seguro?</translation>
    </message>
    <message>
        <source>Save it as plain text anyway? Its formatting is then lost for good.</source>
        <translation>¿Guardarla de todos modos como texto sin formato? Su formato se perderá para siempre.</translation>
    </message>
    <message>
        <source>Replace it with your text anyway? Its other version is then lost for good.</source>
        <translation>¿Reemplazarla de todos modos por su texto? Su otra versión se perderá para siempre.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly.<byte value="xd"/>
<byte value="xd"/>
It is open read-only: it cannot be saved from here, so its file stays as it is.</source>
        <translation>La nota %1 contiene %2, que Notelode no puede mostrar con exactitud.<byte value="xd"/>
<byte value="xd"/>
Está abierta en solo lectura: no se puede guardar desde aquí, así que su archivo queda como está.</translation>
    </message>
    <message>
        <source>Permission denied (the record holds %1 and is open read-only): %2</source>
        <translation>Permiso denegado (la nota contiene %1 y está abierta en solo lectura): %2</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>El original con formato de la nota %1</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>La nota %1 se ha modificado fuera de Notelode: su archivo ya no existe.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was opened.</source>
        <translation>La nota %1 se ha modificado fuera de Notelode desde que se abrió.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with your text.<byte value="xd"/>
No: save your text as the new record %1 beside it.<byte value="xd"/>
Cancel: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Sí: reemplazarla por su texto.<byte value="xd"/>
No: guardar su texto como la nueva nota %1 a su lado.<byte value="xd"/>
Cancelar: no guardar nada.</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>La nota %1</translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>NUL bytes</source>
        <translation>bytes NUL</translation>
    </message>
    <message>
        <source>the character U+%1</source>
        <translation>el carácter U+%1</translation>
    </message>
</context>
<context>
    <name>RecordFileCopy</name>
    <message>
        <source>Path/File access error (the file is this record itself)</source>
        <translation>Error de acceso a la ruta/archivo (el archivo es esta misma nota)</translation>
    </message>
</context>
<context>
    <name>RecordFolderSeed</name>
    <message>
        <source>An error occured while copying the program&apos;s files into the records folder:</source>
        <translation>Se ha producido un error al copiar los archivos del programa en la carpeta de las notas:</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Error: </translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
</context>
<context>
    <name>RecordLoader</name>
    <message>
        <source>Out of memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
</context>
<context>
    <name>RecordNaming</name>
    <message>
        <source>A record needs a name.</source>
        <translation>Una nota necesita un nombre.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; name folders, not records.</source>
        <translation>&quot;.&quot; y &quot;..&quot; designan carpetas, no notas.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain &quot;/&quot;.</source>
        <translation>El nombre de una nota no puede contener &quot;/&quot;.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain a NUL character.</source>
        <translation>El nombre de una nota no puede contener un carácter NUL.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot begin with &quot;.&quot;: the file would be hidden and the record would not be listed.</source>
        <translation>El nombre de una nota no puede empezar por &quot;.&quot;: el archivo quedaría oculto y la nota no aparecería en la lista.</translation>
    </message>
    <message>
        <source>The name is too long: a file name here can have at most %1 bytes.</source>
        <translation>El nombre es demasiado largo: aquí un nombre de archivo puede tener como máximo %1 bytes.</translation>
    </message>
    <message>
        <source>The record&apos;s file has no extension, so the list would show the name &quot;%1&quot;. Choose a name without &quot;.&quot;.</source>
        <translation>El archivo de la nota no tiene extensión, así que la lista mostraría el nombre &quot;%1&quot;. Elija un nombre sin &quot;.&quot;.</translation>
    </message>
</context>
<context>
    <name>RecordOps</name>
    <message>
        <source>sure?</source>
        <translation>¿Seguro?</translation>
    </message>
    <message>
        <source>Replace it anyway? Its text is then lost for good.</source>
        <translation>¿Reemplazarla de todos modos? Su texto se perderá para siempre.</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Añadir archivo</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>¿Eliminarla para siempre?</translation>
    </message>
    <message>
        <source>An error occured while deleting the record:</source>
        <translation>Se ha producido un error al eliminar la nota:</translation>
    </message>
    <message>
        <source>A record named &quot;%1&quot; exists already.</source>
        <translation>Ya existe una nota llamada &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Input the name of the new record:</source>
        <translation>Escriba el nombre de la nueva nota:</translation>
    </message>
    <message>
        <source>An error occured while creating the record:</source>
        <translation>Se ha producido un error al crear la nota:</translation>
    </message>
    <message>
        <source>Input the new name of the record:</source>
        <translation>Escriba el nuevo nombre de la nota:</translation>
    </message>
    <message>
        <source>An error occured while renaming the record:</source>
        <translation>Se ha producido un error al cambiar el nombre de la nota:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot;</source>
        <translation>La nota &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is this record itself and cannot be added again.</source>
        <translation>El archivo &quot;%1&quot; es esta misma nota y no se puede añadir otra vez.</translation>
    </message>
    <message>
        <source>Really replace recordset &quot;%1&quot;?</source>
        <translation>¿Reemplazar de verdad la nota &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Really delete recordset &quot;%1&quot;?</source>
        <translation>¿Eliminar de verdad la nota &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; exists already in the record folder.</source>
        <translation>El archivo &quot;%1&quot; ya existe en la carpeta de las notas.</translation>
    </message>
</context>
<context>
    <name>RecordSearch</name>
    <message>
        <source>Search</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <source>Input the beginning you want to search for:</source>
        <translation>Escriba el principio que desea buscar:</translation>
    </message>
    <message>
        <source>Input the entry you want to search for:</source>
        <translation>Escriba el nombre que desea buscar:</translation>
    </message>
    <message>
        <source>This beginning does not exist.</source>
        <translation>Este principio no existe.</translation>
    </message>
    <message>
        <source>This entry does not exist.</source>
        <translation>Este nombre no existe.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Búsqueda terminada</translation>
    </message>
</context>
<context>
    <name>RecordTextSearch</name>
    <message>
        <source>Search</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <source>Input the text you want to search for:</source>
        <translation>Escriba el texto que desea buscar:</translation>
    </message>
    <message>
        <source>This text does not exist.</source>
        <translation>Este texto no existe.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Búsqueda terminada</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>The journal is kept for 7 days in %1.</source>
        <translation>El diario se guarda 7 días en %1.</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, last changed on %2 at %3.<byte value="xd"/>
<byte value="xd"/>
Do you want to recover the unsaved changes?</source>
        <translation>Notelode terminó sin guardar los cambios de la nota %1, modificada por última vez el %2 a las %3.<byte value="xd"/>
<byte value="xd"/>
¿Desea recuperar los cambios sin guardar?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The end of the journal of the changes is damaged: every change before the damage is recovered.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
El final del diario de cambios está dañado: se recupera cada cambio anterior al daño.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record was changed outside Notelode since: your text becomes the new record %1 beside it.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
La nota se ha modificado fuera de Notelode desde entonces: su texto pasa a ser la nueva nota %1 a su lado.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record&apos;s file is gone: your text becomes a new record under its name.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
El archivo de la nota ya no existe: su texto pasa a ser una nota nueva con su nombre.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: recover the changes.<byte value="xd"/>
No: discard them.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Sí: recuperar los cambios.<byte value="xd"/>
No: descartarlos.</translation>
    </message>
    <message>
        <source>An error occurred while saving the recovered text:</source>
        <translation>Se ha producido un error al guardar el texto recuperado:</translation>
    </message>
    <message>
        <source>The recovered text is in the new record %1.</source>
        <translation>El texto recuperado está en la nueva nota %1.</translation>
    </message>
    <message>
        <source>Notelode found journals of unsaved changes that it cannot read:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode ha encontrado diarios de cambios sin guardar que no puede leer:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, but the record&apos;s file was changed or removed since, and the changes cannot be applied to it.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode terminó sin guardar los cambios de la nota %1, pero el archivo de la nota se ha modificado o eliminado desde entonces y los cambios no se le pueden aplicar.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The changes to the record %1 do not fit its text as it is now.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Los cambios de la nota %1 no encajan con su texto actual.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>sure?</source>
        <translation>¿Seguro?</translation>
    </message>
    <message>
        <source>%1 cannot go to the trash:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</source>
        <translation>%1 no puede ir a la papelera:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</translation>
    </message>
</context>
<context>
    <name>UpdateReminder</name>
    <message>
        <source>Updater</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>You are using %1 for the first time! Maybe there is already a newer version of the tool or of its components!</source>
        <translation>¡Está usando %1 por primera vez! ¡Quizá ya exista una versión más reciente de la herramienta o de sus componentes!</translation>
    </message>
    <message>
        <source>Maybe there is already a newer version of %1</source>
        <translation>Quizá ya exista una versión más reciente de %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Actual version: %1<byte value="xd"/>
The latest version can be downloaded from %2</source>
        <translation><byte value="xd"/>
Versión actual: %1<byte value="xd"/>
La última versión se puede descargar de %2</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About </source>
        <translation>Acerca de </translation>
    </message>
    <message>
        <source>Notelode icon</source>
        <translation>Icono de Notelode</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Página web:</translation>
    </message>
    <message>
        <source>Homepage </source>
        <translation>Página web </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>An error occured while opening your default browser.</source>
        <translation>Se ha producido un error al abrir su navegador predeterminado.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
</context>
<context>
    <name>frmCompare</name>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Se ha producido un error al guardar el archivo:</translation>
    </message>
    <message>
        <source>%1
modified %2</source>
        <translation>%1
modificado el %2</translation>
    </message>
    <message>
        <source>Compare - %1</source>
        <translation>Comparar - %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>Conflict copy</source>
        <translation>Copia en conflicto</translation>
    </message>
    <message>
        <source>Comparing...</source>
        <translation>Comparando...</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>Take &amp;left</source>
        <translation>Tomar &amp;izquierda</translation>
    </message>
    <message>
        <source>Take &amp;right</source>
        <translation>Tomar &amp;derecha</translation>
    </message>
    <message>
        <source>Take &amp;both</source>
        <translation>Tomar am&amp;bas</translation>
    </message>
    <message>
        <source>&amp;Save merged</source>
        <translation>&amp;Guardar la fusión</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>&amp;Merged text:</source>
        <translation>Texto &amp;fusionado:</translation>
    </message>
    <message>
        <source>Merged text</source>
        <translation>Texto fusionado</translation>
    </message>
    <message>
        <source>The record %1 is too large to compare: it has %2 MB, and Compare takes records of up to %3 MB.</source>
        <translation>La nota %1 es demasiado grande para compararla: tiene %2 MB, y Comparar admite notas de hasta %3 MB.</translation>
    </message>
    <message>
        <source>The record %1 has a line too long to compare: it has %2 characters, and Compare shows lines of up to %3.</source>
        <translation>La nota %1 tiene una línea demasiado larga para compararla: tiene %2 caracteres, y Comparar muestra líneas de hasta %3.</translation>
    </message>
    <message>
        <source>An error occurred while comparing:</source>
        <translation>Se ha producido un error al comparar:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly, so it cannot be compared.</source>
        <translation>La nota %1 contiene %2, que Notelode no puede mostrar con exactitud, así que no se puede comparar.</translation>
    </message>
    <message>
        <source>The two texts are the same.</source>
        <translation>Los dos textos son iguales.</translation>
    </message>
    <message>
        <source>left</source>
        <translation>izquierda</translation>
    </message>
    <message>
        <source>right</source>
        <translation>derecha</translation>
    </message>
    <message>
        <source>both</source>
        <translation>ambas</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>editada</translation>
    </message>
    <message>
        <source>Difference %1 of %2: %3</source>
        <translation>Diferencia %1 de %2: %3</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>La nota %1 se ha modificado fuera de Notelode: su archivo ya no existe.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was compared.</source>
        <translation>La nota %1 se ha modificado fuera de Notelode desde la comparación.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with the merged text.<byte value="xd"/>
No: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Sí: reemplazarla por el texto fusionado.<byte value="xd"/>
No: no guardar nada.</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>¿Seguro?</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>La nota %1</translation>
    </message>
    <message>
        <source>Replace it with the merged text anyway? Its other version is then lost for good.</source>
        <translation>¿Reemplazarla de todos modos por el texto fusionado? Su otra versión se perderá para siempre.</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>El original con formato de la nota %1</translation>
    </message>
    <message>
        <source>Save the merged text as plain text anyway? Its formatting is then lost for good.</source>
        <translation>¿Guardar de todos modos el texto fusionado como texto sin formato? Su formato se perderá para siempre.</translation>
    </message>
    <message>
        <source>The copy %1 was changed outside Notelode since it was compared, so it stays where it is.</source>
        <translation>La copia %1 se ha modificado fuera de Notelode desde la comparación, así que se queda donde está.</translation>
    </message>
    <message>
        <source>The copy %1</source>
        <translation>La copia %1</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>¿Eliminarla para siempre?</translation>
    </message>
    <message>
        <source>An error occured while deleting the copy:</source>
        <translation>Se ha producido un error al eliminar la copia:</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Rightclick on this textbox to get a popup menu with additional options / features.</source>
        <translation>Haga clic con el botón derecho en este cuadro de texto para abrir un menú con más opciones / funciones.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Rightclick on the listbox to get a popup menu with features<byte value="xd"/>
which pertain the list.</source>
        <translation><byte value="xd"/>
Haga clic con el botón derecho en la lista para abrir un menú con funciones<byte value="xd"/>
propias de la lista.</translation>
    </message>
    <message>
        <source>Notelode --- </source>
        <translation>Notelode --- </translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separador</translation>
    </message>
    <message>
        <source>Choose a file from the list on the left side and click the &quot;Open&quot; button (alternative: Return or doublecklick on the list item).</source>
        <translation>Elija un archivo a la izquierda y pulse &quot;Abrir&quot; (o bien: Intro o doble clic en el elemento).</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Document menu</source>
        <translation>Menú del documento</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>&amp;Breakrows</source>
        <translation>&amp;Ajustar líneas</translation>
    </message>
    <message>
        <source>&amp;Highlight Code</source>
        <translation>&amp;Resaltar código</translation>
    </message>
    <message>
        <source>&amp;HTML</source>
        <translation>&amp;HTML</translation>
    </message>
    <message>
        <source>&amp;Tips</source>
        <translation>&amp;Consejos</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>&amp;Mostrar</translation>
    </message>
    <message>
        <source>Show at Start&amp;up</source>
        <translation>Mostrar al &amp;iniciar</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>Record list menu</source>
        <translation>Menú de la lista de notas</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Añadir</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Search for &amp;beginning</source>
        <translation>Buscar por el &amp;principio</translation>
    </message>
    <message>
        <source>Search for complete &amp;entry</source>
        <translation>Buscar el nombre &amp;completo</translation>
    </message>
    <message>
        <source>Continue search (beginning)</source>
        <translation>Continuar la búsqueda (principio)</translation>
    </message>
    <message>
        <source>Continue search (entry)</source>
        <translation>Continuar la búsqueda (nombre)</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nueva...</translation>
    </message>
    <message>
        <source>Rena&amp;me...</source>
        <translation>Ren&amp;ombrar...</translation>
    </message>
    <message>
        <source>Search in te&amp;xt...</source>
        <translation>Buscar en el te&amp;xto...</translation>
    </message>
    <message>
        <source>An error occured while loading the files into the list:</source>
        <translation>Se ha producido un error al cargar los archivos en la lista:</translation>
    </message>
    <message>
        <source>error</source>
        <translation>error</translation>
    </message>
    <message>
        <source>&amp;Compare...</source>
        <translation>Co&amp;mparar...</translation>
    </message>
    <message>
        <source>&amp;Quick find...</source>
        <translation>&amp;Búsqueda rápida...</translation>
    </message>
    <message>
        <source>The page on using Notelode is not installed:
%1</source>
        <translation>La página sobre el uso de Notelode no está instalada:
%1</translation>
    </message>
</context>
<context>
    <name>frmQuickFind</name>
    <message>
        <source>1 hit</source>
        <translation>1 coincidencia</translation>
    </message>
    <message>
        <source>%1 hits</source>
        <translation>%1 coincidencias</translation>
    </message>
    <message>
        <source>Quick find</source>
        <translation>Búsqueda rápida</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>  (too large, searched by name only)</source>
        <translation>  (demasiado grande, buscada solo por nombre)</translation>
    </message>
    <message>
        <source>No record found; Enter makes a new record of this name.</source>
        <translation>No se ha encontrado ninguna nota; Intro crea una nota nueva con este nombre.</translation>
    </message>
    <message>
        <source>%1 records found, the first %2 shown.</source>
        <translation>%1 notas encontradas, se muestran las %2 primeras.</translation>
    </message>
    <message>
        <source>1 record found.</source>
        <translation>1 nota encontrada.</translation>
    </message>
    <message>
        <source>%1 records found.</source>
        <translation>%1 notas encontradas.</translation>
    </message>
    <message>
        <source> Still reading the records: these are the results so far.</source>
        <translation> Aún se están leyendo las notas: estos son los resultados hasta ahora.</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Notelode logo</source>
        <translation>Logotipo de Notelode</translation>
    </message>
</context>
<context>
    <name>frmTip</name>
    <message>
        <source>Did you know...</source>
        <translation>Sabía que...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>Show &amp;Tips at Startup</source>
        <translation>Mostrar &amp;consejos al iniciar</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Consejos</translation>
    </message>
    <message>
        <source>Tip of the day</source>
        <translation>Consejo del día</translation>
    </message>
    <message>
        <source>Next Tip</source>
        <translation>Siguiente consejo</translation>
    </message>
    <message>
        <source>Show Tips at Startup</source>
        <translation>Mostrar consejos al iniciar</translation>
    </message>
    <message>
        <source>File TIPOFDAY.TXT not found!</source>
        <translation>¡No se encontró el archivo TIPOFDAY.TXT!</translation>
    </message>
</context>
<context>
    <name>product</name>
    <message>
        <source>Version </source>
        <translation>Versión </translation>
    </message>
    <message>
        <source>by the Notelode developers</source>
        <translation>por los desarrolladores de Notelode</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Notelode</source>
        <translation>Copyright (c) 2026 Notelode</translation>
    </message>
    <message>
        <source>Written by the Notelode developers. Free software: use, copy and share it.</source>
        <translation>Escrito por los desarrolladores de Notelode. Software libre: úselo, cópielo y compártalo.</translation>
    </message>
    <message>
        <source>Concept: the Notelode Project team</source>
        <translation>Concepto: el equipo del proyecto Notelode</translation>
    </message>
    <message>
        <source>Programming: the Notelode developers</source>
        <translation>Programación: los desarrolladores de Notelode</translation>
    </message>
    <message>
        <source>Design: the Notelode artwork group</source>
        <translation>Diseño: el grupo artístico de Notelode</translation>
    </message>
    <message>
        <source>Please report any bug you find by e-mail to:</source>
        <translation>Informe de cualquier error que encuentre por correo electrónico a:</translation>
    </message>
</context>
</TS>
