<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
        <translation>Usage : %1 [--data DOSSIER]
Notelode garde un dossier de fichiers texte comme un recueil de notes.

Options :
  -h, --help        Afficher cette aide et quitter.
  -v, --version     Afficher la version du programme et quitter.
  --data DOSSIER    Garder les notes dans DOSSIER, les fichiers du
                    programme dans DOSSIER/Prog.

Sans --data, les notes sont gardées dans le dossier Data à côté du
programme s&apos;il existe et qu&apos;on peut y écrire, sinon dans Notelode/Data
dans le dossier de données de l&apos;utilisateur (~/.local/share, ou
$XDG_DATA_HOME), que le premier lancement remplit avec les notes et
fichiers d&apos;exemple installés.
</translation>
    </message>
    <message>
        <source>%1: %2
Usage: %1 [--data DIR]
Try &apos;%1 --help&apos; for more information.
</source>
        <translation>%1 : %2
Usage : %1 [--data DOSSIER]
Essayez « %1 --help » pour plus d&apos;informations.
</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the program&apos;s version and exit.</source>
        <translation>Afficher la version du programme et quitter.</translation>
    </message>
    <message>
        <source>The records folder.</source>
        <translation>Le dossier des notes.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu « %1 »</translation>
    </message>
    <message>
        <source>--data given more than once</source>
        <translation>--data donné plus d&apos;une fois</translation>
    </message>
    <message>
        <source>--data needs a folder</source>
        <translation>--data demande un dossier</translation>
    </message>
</context>
<context>
    <name>CompareJob</name>
    <message>
        <source>The texts could not be compared</source>
        <translation>Les textes n&apos;ont pas pu être comparés</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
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
Numéro : </translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Erreur : </translation>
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
        <translation>Notelode ne peut pas tenir de journal de vos modifications non enregistrées dans %1 :<byte value="xd"/>
<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Vous pouvez continuer à travailler ; enregistrez vos modifications pour les garder.</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Chemin introuvable</translation>
    </message>
    <message>
        <source>File already exists</source>
        <translation>Le fichier existe déjà</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Disque plein</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Erreur d&apos;accès au chemin/fichier</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>le fichier est en lecture seule</translation>
    </message>
    <message>
        <source>The file changed while it was written: </source>
        <translation>Le fichier a changé pendant son écriture : </translation>
    </message>
</context>
<context>
    <name>HtmlHighlight</name>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Erreur interne</translation>
    </message>
    <message>
        <source>Highlighting HTML code...</source>
        <translation>Coloration du code HTML...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Highlighting HTML code</source>
        <translation>Coloration du code HTML</translation>
    </message>
    <message>
        <source>Error in while highlightinh HTML code: </source>
        <translation>Erreur pendant la coloration du code HTML : </translation>
    </message>
</context>
<context>
    <name>JournalFile</name>
    <message>
        <source>it is empty</source>
        <translation>il est vide</translation>
    </message>
    <message>
        <source>it is not a journal of Notelode</source>
        <translation>ce n&apos;est pas un journal de Notelode</translation>
    </message>
    <message>
        <source>it is cut short before its header</source>
        <translation>il est tronqué avant son en-tête</translation>
    </message>
    <message>
        <source>it was written by another version of Notelode</source>
        <translation>il a été écrit par une autre version de Notelode</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>son en-tête est endommagé</translation>
    </message>
</context>
<context>
    <name>Printer</name>
    <message>
        <source>No default printer is installed.</source>
        <translation>Aucune imprimante par défaut n&apos;est installée.</translation>
    </message>
    <message>
        <source>The printer is not ready.</source>
        <translation>L&apos;imprimante n&apos;est pas prête.</translation>
    </message>
    <message>
        <source>The printer reported an error.</source>
        <translation>L&apos;imprimante a signalé une erreur.</translation>
    </message>
</context>
<context>
    <name>RecordDocument</name>
    <message>
        <source>An error occured while loading the selected file:</source>
        <translation>Une erreur est survenue au chargement du fichier choisi :</translation>
    </message>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Une erreur est survenue à l&apos;enregistrement du fichier :</translation>
    </message>
    <message>
        <source>An error occurred while printing:</source>
        <translation>Une erreur est survenue à l&apos;impression :</translation>
    </message>
    <message>
        <source>Can&apos;t save. No file was opened.</source>
        <translation>Impossible d&apos;enregistrer. Aucun fichier n&apos;a été ouvert.</translation>
    </message>
    <message>
        <source>Do you want to save changes?</source>
        <translation>Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>Sûr ?</translation>
    </message>
    <message>
        <source>Save it as plain text anyway? Its formatting is then lost for good.</source>
        <translation>L&apos;enregistrer quand même en texte brut ? Sa mise en forme sera alors perdue pour de bon.</translation>
    </message>
    <message>
        <source>Replace it with your text anyway? Its other version is then lost for good.</source>
        <translation>La remplacer quand même par votre texte ? Son autre version sera alors perdue pour de bon.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly.<byte value="xd"/>
<byte value="xd"/>
It is open read-only: it cannot be saved from here, so its file stays as it is.</source>
        <translation>La note %1 contient %2, que Notelode ne peut pas afficher fidèlement.<byte value="xd"/>
<byte value="xd"/>
Elle est ouverte en lecture seule : elle ne peut pas être enregistrée d&apos;ici, son fichier reste donc tel quel.</translation>
    </message>
    <message>
        <source>Permission denied (the record holds %1 and is open read-only): %2</source>
        <translation>Permission refusée (la note contient %1 et est ouverte en lecture seule) : %2</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>L&apos;original mis en forme de la note %1</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>La note %1 a été modifiée hors de Notelode : son fichier a disparu.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was opened.</source>
        <translation>La note %1 a été modifiée hors de Notelode depuis son ouverture.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with your text.<byte value="xd"/>
No: save your text as the new record %1 beside it.<byte value="xd"/>
Cancel: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Oui : la remplacer par votre texte.<byte value="xd"/>
Non : enregistrer votre texte comme nouvelle note %1 à côté.<byte value="xd"/>
Annuler : ne rien enregistrer.</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>La note %1</translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>NUL bytes</source>
        <translation>des octets NUL</translation>
    </message>
    <message>
        <source>the character U+%1</source>
        <translation>le caractère U+%1</translation>
    </message>
</context>
<context>
    <name>RecordFileCopy</name>
    <message>
        <source>Path/File access error (the file is this record itself)</source>
        <translation>Erreur d&apos;accès au chemin/fichier (le fichier est cette note elle-même)</translation>
    </message>
</context>
<context>
    <name>RecordFolderSeed</name>
    <message>
        <source>An error occured while copying the program&apos;s files into the records folder:</source>
        <translation>Une erreur est survenue en copiant les fichiers du programme dans le dossier des notes :</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Error: </source>
        <translation><byte value="xd"/>
Erreur : </translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
</context>
<context>
    <name>RecordLoader</name>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
</context>
<context>
    <name>RecordNaming</name>
    <message>
        <source>A record needs a name.</source>
        <translation>Une note doit avoir un nom.</translation>
    </message>
    <message>
        <source>&quot;.&quot; and &quot;..&quot; name folders, not records.</source>
        <translation>&quot;.&quot; et &quot;..&quot; désignent des dossiers, pas des notes.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain &quot;/&quot;.</source>
        <translation>Le nom d&apos;une note ne peut pas contenir &quot;/&quot;.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot contain a NUL character.</source>
        <translation>Le nom d&apos;une note ne peut pas contenir de caractère NUL.</translation>
    </message>
    <message>
        <source>A record&apos;s name cannot begin with &quot;.&quot;: the file would be hidden and the record would not be listed.</source>
        <translation>Le nom d&apos;une note ne peut pas commencer par &quot;.&quot; : le fichier serait caché et la note n&apos;apparaîtrait pas dans la liste.</translation>
    </message>
    <message>
        <source>The name is too long: a file name here can have at most %1 bytes.</source>
        <translation>Le nom est trop long : un nom de fichier ne peut avoir ici que %1 octets au plus.</translation>
    </message>
    <message>
        <source>The record&apos;s file has no extension, so the list would show the name &quot;%1&quot;. Choose a name without &quot;.&quot;.</source>
        <translation>Le fichier de la note n&apos;a pas d&apos;extension, la liste afficherait donc le nom &quot;%1&quot;. Choisissez un nom sans &quot;.&quot;.</translation>
    </message>
</context>
<context>
    <name>RecordOps</name>
    <message>
        <source>sure?</source>
        <translation>Sûr ?</translation>
    </message>
    <message>
        <source>Replace it anyway? Its text is then lost for good.</source>
        <translation>La remplacer quand même ? Son texte sera alors perdu pour de bon.</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Ajouter un fichier</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>La supprimer définitivement ?</translation>
    </message>
    <message>
        <source>An error occured while deleting the record:</source>
        <translation>Une erreur est survenue à la suppression de la note :</translation>
    </message>
    <message>
        <source>A record named &quot;%1&quot; exists already.</source>
        <translation>Une note nommée &quot;%1&quot; existe déjà.</translation>
    </message>
    <message>
        <source>Input the name of the new record:</source>
        <translation>Saisissez le nom de la nouvelle note :</translation>
    </message>
    <message>
        <source>An error occured while creating the record:</source>
        <translation>Une erreur est survenue à la création de la note :</translation>
    </message>
    <message>
        <source>Input the new name of the record:</source>
        <translation>Saisissez le nouveau nom de la note :</translation>
    </message>
    <message>
        <source>An error occured while renaming the record:</source>
        <translation>Une erreur est survenue en renommant la note :</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot;</source>
        <translation>La note &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is this record itself and cannot be added again.</source>
        <translation>Le fichier &quot;%1&quot; est cette note elle-même et ne peut pas être ajouté une seconde fois.</translation>
    </message>
    <message>
        <source>Really replace recordset &quot;%1&quot;?</source>
        <translation>Vraiment remplacer la note &quot;%1&quot; ?</translation>
    </message>
    <message>
        <source>Really delete recordset &quot;%1&quot;?</source>
        <translation>Vraiment supprimer la note &quot;%1&quot; ?</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; exists already in the record folder.</source>
        <translation>Le fichier &quot;%1&quot; existe déjà dans le dossier des notes.</translation>
    </message>
</context>
<context>
    <name>RecordSearch</name>
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Input the beginning you want to search for:</source>
        <translation>Saisissez le début à rechercher :</translation>
    </message>
    <message>
        <source>Input the entry you want to search for:</source>
        <translation>Saisissez le nom à rechercher :</translation>
    </message>
    <message>
        <source>This beginning does not exist.</source>
        <translation>Ce début n&apos;existe pas.</translation>
    </message>
    <message>
        <source>This entry does not exist.</source>
        <translation>Ce nom n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Recherche terminée</translation>
    </message>
</context>
<context>
    <name>RecordTextSearch</name>
    <message>
        <source>Search</source>
        <translation>Recherche</translation>
    </message>
    <message>
        <source>Input the text you want to search for:</source>
        <translation>Saisissez le texte à rechercher :</translation>
    </message>
    <message>
        <source>This text does not exist.</source>
        <translation>Ce texte n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>Recherche terminée</translation>
    </message>
</context>
<context>
    <name>RecoveryOffer</name>
    <message>
        <source>The journal is kept for 7 days in %1.</source>
        <translation>Le journal est gardé 7 jours dans %1.</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, last changed on %2 at %3.<byte value="xd"/>
<byte value="xd"/>
Do you want to recover the unsaved changes?</source>
        <translation>Notelode s&apos;est arrêté sans enregistrer les modifications de la note %1, modifiée pour la dernière fois le %2 à %3.<byte value="xd"/>
<byte value="xd"/>
Voulez-vous récupérer les modifications non enregistrées ?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The end of the journal of the changes is damaged: every change before the damage is recovered.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
La fin du journal des modifications est endommagée : toutes les modifications antérieures sont récupérées.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record was changed outside Notelode since: your text becomes the new record %1 beside it.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
La note a été modifiée hors de Notelode depuis : votre texte devient la nouvelle note %1 à côté.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The record&apos;s file is gone: your text becomes a new record under its name.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Le fichier de la note a disparu : votre texte devient une nouvelle note sous son nom.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: recover the changes.<byte value="xd"/>
No: discard them.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Oui : récupérer les modifications.<byte value="xd"/>
Non : les abandonner.</translation>
    </message>
    <message>
        <source>An error occurred while saving the recovered text:</source>
        <translation>Une erreur est survenue à l&apos;enregistrement du texte récupéré :</translation>
    </message>
    <message>
        <source>The recovered text is in the new record %1.</source>
        <translation>Le texte récupéré est dans la nouvelle note %1.</translation>
    </message>
    <message>
        <source>Notelode found journals of unsaved changes that it cannot read:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode a trouvé des journaux de modifications non enregistrées qu&apos;il ne peut pas lire :<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>Notelode ended without saving the changes to the record %1, but the record&apos;s file was changed or removed since, and the changes cannot be applied to it.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Notelode s&apos;est arrêté sans enregistrer les modifications de la note %1, mais le fichier de la note a été modifié ou supprimé depuis, et les modifications ne peuvent pas lui être appliquées.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <source>The changes to the record %1 do not fit its text as it is now.<byte value="xd"/>
<byte value="xd"/>
%2</source>
        <translation>Les modifications de la note %1 ne correspondent pas à son texte actuel.<byte value="xd"/>
<byte value="xd"/>
%2</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>sure?</source>
        <translation>Sûr ?</translation>
    </message>
    <message>
        <source>%1 cannot go to the trash:<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</source>
        <translation>%1 ne peut pas aller à la corbeille :<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
%3</translation>
    </message>
</context>
<context>
    <name>UpdateReminder</name>
    <message>
        <source>Updater</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>You are using %1 for the first time! Maybe there is already a newer version of the tool or of its components!</source>
        <translation>Vous utilisez %1 pour la première fois ! Il existe peut-être déjà une version plus récente de l&apos;outil ou de ses composants !</translation>
    </message>
    <message>
        <source>Maybe there is already a newer version of %1</source>
        <translation>Il existe peut-être déjà une version plus récente de %1</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Actual version: %1<byte value="xd"/>
The latest version can be downloaded from %2</source>
        <translation><byte value="xd"/>
Version actuelle : %1<byte value="xd"/>
La dernière version peut être téléchargée sur %2</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About </source>
        <translation>À propos de </translation>
    </message>
    <message>
        <source>Notelode icon</source>
        <translation>Icône de Notelode</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Homepage:</source>
        <translation>Site web :</translation>
    </message>
    <message>
        <source>Homepage </source>
        <translation>Site web </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>An error occured while opening your default browser.</source>
        <translation>Une erreur est survenue à l&apos;ouverture de votre navigateur par défaut.</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
</context>
<context>
    <name>frmCompare</name>
    <message>
        <source>An error occurred while saving the file:</source>
        <translation>Une erreur est survenue à l&apos;enregistrement du fichier :</translation>
    </message>
    <message>
        <source>%1
modified %2</source>
        <translation>%1
modifié le %2</translation>
    </message>
    <message>
        <source>Compare - %1</source>
        <translation>Comparer - %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Conflict copy</source>
        <translation>Copie en conflit</translation>
    </message>
    <message>
        <source>Comparing...</source>
        <translation>Comparaison...</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Précédente</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivante</translation>
    </message>
    <message>
        <source>Take &amp;left</source>
        <translation>Prendre à &amp;gauche</translation>
    </message>
    <message>
        <source>Take &amp;right</source>
        <translation>Prendre à &amp;droite</translation>
    </message>
    <message>
        <source>Take &amp;both</source>
        <translation>Prendre &amp;les deux</translation>
    </message>
    <message>
        <source>&amp;Save merged</source>
        <translation>En&amp;registrer la fusion</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Fer&amp;mer</translation>
    </message>
    <message>
        <source>&amp;Merged text:</source>
        <translation>Texte &amp;fusionné :</translation>
    </message>
    <message>
        <source>Merged text</source>
        <translation>Texte fusionné</translation>
    </message>
    <message>
        <source>The record %1 is too large to compare: it has %2 MB, and Compare takes records of up to %3 MB.</source>
        <translation>La note %1 est trop grande pour être comparée : elle fait %2 Mo, et Comparer accepte des notes de %3 Mo au plus.</translation>
    </message>
    <message>
        <source>The record %1 has a line too long to compare: it has %2 characters, and Compare shows lines of up to %3.</source>
        <translation>La note %1 a une ligne trop longue pour être comparée : elle a %2 caractères, et Comparer affiche des lignes de %3 au plus.</translation>
    </message>
    <message>
        <source>An error occurred while comparing:</source>
        <translation>Une erreur est survenue pendant la comparaison :</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>The record %1 holds %2, which Notelode cannot show exactly, so it cannot be compared.</source>
        <translation>La note %1 contient %2, que Notelode ne peut pas afficher fidèlement, elle ne peut donc pas être comparée.</translation>
    </message>
    <message>
        <source>The two texts are the same.</source>
        <translation>Les deux textes sont identiques.</translation>
    </message>
    <message>
        <source>left</source>
        <translation>gauche</translation>
    </message>
    <message>
        <source>right</source>
        <translation>droite</translation>
    </message>
    <message>
        <source>both</source>
        <translation>les deux</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>modifiée</translation>
    </message>
    <message>
        <source>Difference %1 of %2: %3</source>
        <translation>Différence %1 sur %2 : %3</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode: its file is gone.</source>
        <translation>La note %1 a été modifiée hors de Notelode : son fichier a disparu.</translation>
    </message>
    <message>
        <source>The record %1 was changed outside Notelode since it was compared.</source>
        <translation>La note %1 a été modifiée hors de Notelode depuis la comparaison.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Yes: replace it with the merged text.<byte value="xd"/>
No: save nothing.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Oui : la remplacer par le texte fusionné.<byte value="xd"/>
Non : ne rien enregistrer.</translation>
    </message>
    <message>
        <source>sure?</source>
        <translation>Sûr ?</translation>
    </message>
    <message>
        <source>The record %1</source>
        <translation>La note %1</translation>
    </message>
    <message>
        <source>Replace it with the merged text anyway? Its other version is then lost for good.</source>
        <translation>La remplacer quand même par le texte fusionné ? Son autre version sera alors perdue pour de bon.</translation>
    </message>
    <message>
        <source>The formatted original of the record %1</source>
        <translation>L&apos;original mis en forme de la note %1</translation>
    </message>
    <message>
        <source>Save the merged text as plain text anyway? Its formatting is then lost for good.</source>
        <translation>Enregistrer quand même le texte fusionné en texte brut ? Sa mise en forme sera alors perdue pour de bon.</translation>
    </message>
    <message>
        <source>The copy %1 was changed outside Notelode since it was compared, so it stays where it is.</source>
        <translation>La copie %1 a été modifiée hors de Notelode depuis la comparaison, elle reste donc où elle est.</translation>
    </message>
    <message>
        <source>The copy %1</source>
        <translation>La copie %1</translation>
    </message>
    <message>
        <source>Delete it for good?</source>
        <translation>La supprimer définitivement ?</translation>
    </message>
    <message>
        <source>An error occured while deleting the copy:</source>
        <translation>Une erreur est survenue à la suppression de la copie :</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Rightclick on this textbox to get a popup menu with additional options / features.</source>
        <translation>Faites un clic droit dans cette zone de texte pour obtenir un menu avec d&apos;autres options / fonctions.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Rightclick on the listbox to get a popup menu with features<byte value="xd"/>
which pertain the list.</source>
        <translation><byte value="xd"/>
Faites un clic droit dans la liste pour obtenir un menu avec les fonctions<byte value="xd"/>
qui concernent la liste.</translation>
    </message>
    <message>
        <source>Notelode --- </source>
        <translation>Notelode --- </translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Choose a file from the list on the left side and click the &quot;Open&quot; button (alternative: Return or doublecklick on the list item).</source>
        <translation>Choisissez un fichier à gauche et cliquez sur &quot;Ouvrir&quot; (ou : Entrée ou double-clic sur l&apos;élément).</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Document menu</source>
        <translation>Menu du document</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
    <message>
        <source>&amp;Breakrows</source>
        <translation>&amp;Retour à la ligne</translation>
    </message>
    <message>
        <source>&amp;Highlight Code</source>
        <translation>&amp;Colorer le code</translation>
    </message>
    <message>
        <source>&amp;HTML</source>
        <translation>&amp;HTML</translation>
    </message>
    <message>
        <source>&amp;Tips</source>
        <translation>&amp;Astuces</translation>
    </message>
    <message>
        <source>&amp;Show</source>
        <translation>&amp;Afficher</translation>
    </message>
    <message>
        <source>Show at Start&amp;up</source>
        <translation>Afficher au &amp;démarrage</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Record list menu</source>
        <translation>Menu de la liste des notes</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Search for &amp;beginning</source>
        <translation>Rechercher par le &amp;début</translation>
    </message>
    <message>
        <source>Search for complete &amp;entry</source>
        <translation>Rechercher le nom &amp;complet</translation>
    </message>
    <message>
        <source>Continue search (beginning)</source>
        <translation>Poursuivre la recherche (début)</translation>
    </message>
    <message>
        <source>Continue search (entry)</source>
        <translation>Poursuivre la recherche (nom)</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nouvelle...</translation>
    </message>
    <message>
        <source>Rena&amp;me...</source>
        <translation>Reno&amp;mmer...</translation>
    </message>
    <message>
        <source>Search in te&amp;xt...</source>
        <translation>Rechercher dans le te&amp;xte...</translation>
    </message>
    <message>
        <source>An error occured while loading the files into the list:</source>
        <translation>Une erreur est survenue au chargement des fichiers dans la liste :</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>&amp;Compare...</source>
        <translation>Com&amp;parer...</translation>
    </message>
    <message>
        <source>&amp;Quick find...</source>
        <translation>Recherche &amp;rapide...</translation>
    </message>
    <message>
        <source>The page on using Notelode is not installed:
%1</source>
        <translation>La page sur l’utilisation de Notelode n’est pas installée :
%1</translation>
    </message>
</context>
<context>
    <name>frmQuickFind</name>
    <message>
        <source>1 hit</source>
        <translation>1 occurrence</translation>
    </message>
    <message>
        <source>%1 hits</source>
        <translation>%1 occurrences</translation>
    </message>
    <message>
        <source>Quick find</source>
        <translation>Recherche rapide</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Résultats</translation>
    </message>
    <message>
        <source>  (too large, searched by name only)</source>
        <translation>  (trop grande, cherchée par nom seulement)</translation>
    </message>
    <message>
        <source>No record found; Enter makes a new record of this name.</source>
        <translation>Aucune note trouvée ; Entrée crée une nouvelle note de ce nom.</translation>
    </message>
    <message>
        <source>%1 records found, the first %2 shown.</source>
        <translation>%1 notes trouvées, les %2 premières affichées.</translation>
    </message>
    <message>
        <source>1 record found.</source>
        <translation>1 note trouvée.</translation>
    </message>
    <message>
        <source>%1 records found.</source>
        <translation>%1 notes trouvées.</translation>
    </message>
    <message>
        <source> Still reading the records: these are the results so far.</source>
        <translation> Lecture des notes en cours : voici les résultats obtenus jusqu&apos;ici.</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Notelode logo</source>
        <translation>Logo de Notelode</translation>
    </message>
</context>
<context>
    <name>frmTip</name>
    <message>
        <source>Did you know...</source>
        <translation>Le saviez-vous...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>Astuce &amp;suivante</translation>
    </message>
    <message>
        <source>Show &amp;Tips at Startup</source>
        <translation>&amp;Astuces au démarrage</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Astuces</translation>
    </message>
    <message>
        <source>Tip of the day</source>
        <translation>Astuce du jour</translation>
    </message>
    <message>
        <source>Next Tip</source>
        <translation>Astuce suivante</translation>
    </message>
    <message>
        <source>Show Tips at Startup</source>
        <translation>Astuces au démarrage</translation>
    </message>
    <message>
        <source>File TIPOFDAY.TXT not found!</source>
        <translation>Fichier TIPOFDAY.TXT introuvable !</translation>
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
        <translation>par les développeurs de Notelode</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Notelode</source>
        <translation>Copyright (c) 2026 Notelode</translation>
    </message>
    <message>
        <source>Written by the Notelode developers. Free software: use, copy and share it.</source>
        <translation>Écrit par les développeurs de Notelode. Logiciel libre : utilisez-le, copiez-le et partagez-le.</translation>
    </message>
    <message>
        <source>Concept: the Notelode Project team</source>
        <translation>Conception : l&apos;équipe du projet Notelode</translation>
    </message>
    <message>
        <source>Programming: the Notelode developers</source>
        <translation>Programmation : les développeurs de Notelode</translation>
    </message>
    <message>
        <source>Design: the Notelode artwork group</source>
        <translation>Graphisme : le groupe artistique de Notelode</translation>
    </message>
    <message>
        <source>Please report any bug you find by e-mail to:</source>
        <translation>Merci de signaler tout bogue trouvé par courriel à :</translation>
    </message>
</context>
</TS>
