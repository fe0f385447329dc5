/*
 * Fills the strings of a TextSlots object with their texts in one chosen language. Most texts sit
 * in a table that pairs a member of TextSlots with its four translations, and refill() walks that
 * table and stores the matching translation in each named member. Four slots are set by separate
 * statements: two plain captions before the loop, and two texts after it that are put together or
 * padded. The manual error reads a slot that the loop has filled, so the loop must run first. The
 * tables are constant and shared by all TextSlots objects; the only state that changes is the
 * object being refilled. The file name slot is left as it was.
 */
#include "i18n/text_slots.h"

#include "i18n/language.h"

#include <iterator>

// The pick-up error is shown in the advance labels, which keep their width this way.
static constexpr int kPickupErrorWidth = 40;

// One row of the table: which slot to fill and what to put there. A new translated slot takes
// three steps together: the QString member in TextSlots, a row here, and kSlotCount raised by one.
// With 71 rows the check below the table reads 71 + 5 = 76; a 72nd row alone gives 77 and stops
// the build. The check compares numbers only, not which members the rows name, so each slot must
// have exactly one row. With two rows for one slot, the later row would win.
struct SlotText {
    // A pointer to member, not a pointer to a string: it says which QString inside a TextSlots is
    // meant, without being tied to one object. This is what lets a single constant table serve
    // whatever object refill() is called on. It can only name QString members of TextSlots; a
    // member of another type would not compile.
    QString TextSlots::*slot;
    // The four translations, given by position in the order English, German, French, Czech. Two
    // swapped strings compile without complaint and show up only as the wrong language on screen.
    // Markers such as %1 and %2 are stored as they stand, since refill() replaces none of them.
    // Each translation therefore has to carry the same markers with the same meaning, though they
    // may stand in another place in the sentence: the French text for datalogTooLarge has %1
    // before "premières", while the Czech one ends with it.
    TextSet text;
};

// The manual error is "prefix + manual file name + suffix" in every language.
static const TextSet kManualErrorPrefix = {
    "Error by opening file ", "Fehler beim Öffnen der Datei ", "Erreur à l'ouverture du fichier ",
    "Chyba při otevírání souboru "};
// Starts with a space so that the exclamation mark stands apart from the file name, just as the
// prefix ends with one. Neither space is added when the parts are joined, so both must stay in the
// texts. In English the joined result reads "Error by opening file manual_Korvalent_en.pdf !".
static const TextSet kManualErrorSuffix = {" !", " !", " !", " !"};

// Kept out of the table because the loop copies a table text unchanged, while this one is padded
// with spaces before it is stored. The longest of the four, the French one, has 29 characters, so
// all of them fit in kPickupErrorWidth. A new wording of more than 40 characters would not be cut
// but would make the label text wider than intended.
static const TextSet kPickupError = {"Pick up system error", "Fehler im Gebersystem",
                                     "Erreur du système de capteurs", "Chyba snímacího systému"};

// Filled in this order, after the product title and the lent-port caption.
static const SlotText kSlotTexts[] = {
    {&TextSlots::manual,
     {"manual_Korvalent_en.pdf", "manual_Korvalent_de.pdf", "manual_Korvalent_fr.pdf",
      "manual_Korvalent_cz.pdf"}},
    {&TextSlots::programError,
     {"Program error!", "Programmier Fehler", "Erreur de programmation!", "Chyba programování"}},
    {&TextSlots::verifyError,
     {"Verify error!", "Vergleichsfehler", "Verifier erreur!", "Chyba verifikace!"}},
    {&TextSlots::readError, {"Read error!", "Lesefehler", "Lire erreur!", "Chyba čtení!"}},
    {&TextSlots::programming,
     {"Program device:", "Programmieren:", "Programmer:", "Programování:"}},
    {&TextSlots::verifying, {"Verify:", "Vergleichen:", "Vérifier", "Verifikace:"}},
    {&TextSlots::reading, {"Read:", "Lesen:", "Lire", "Čtení:"}},
    {&TextSlots::saving, {"Saving:", "Speichern:", "Mémorisation", "Ukládání:"}},
    {&TextSlots::versionMismatch,
     {"Unmatched version of PC and Ignition programs!",
      "Programm der Zündung ist nicht kompatibel mit dem Programm am PC!",
      "Programme du boitier d´alumage non compatible avec programme PC!",
      "Neshodné verze proramu v PC a zapalování!"}},
    {&TextSlots::subversionMismatch,
     {"Unmatched subversion of PC and Ignition programs!",
      "Inkongruend SubVersion PC und der Zündung!",
      "Sous-version du boitier d´alumage non compatible avec programme PC!",
      "Neshodné podverze proramu v PC a zapalování!"}},
    {&TextSlots::advance, {"Advance", "Vorzündung", "Avance", "Předstih"}},
    {&TextSlots::programmingCount,
     {"Number of Programing= ", "Anzahl der Programmierungen= ", "Nombre de programmations= ",
      "Počet programování= "}},
    {&TextSlots::engineOff, {"Motor off", "Motor aus", "Moteur arrêté", "Motor vypnut"}},
    {&TextSlots::yes, {"YES", "JA", "OUI", "ANO"}},
    {&TextSlots::no, {"NO", "NEIN", "NON", "NE"}},
    {&TextSlots::portError,
     {"Com opening error!", "Falscher COM-Anschlußes!", "Erreur connections PC!",
      "Chyba při otevírání portu Com!"}},
    {&TextSlots::fileError,
     {"Open file error!", "Fehler beim öffnen der Datei!", "Erreur ouvertur fichier!",
      "Chyba při otevírání souboru!"}},
    {&TextSlots::defaultsQuestion,
     {"Do you want default setting?", "Wollen Sie Standardeinstellungen öffnen?",
      "Voulez vous la programation de base?", "Chcete nastavit základní hodnoty?"}},
    {&TextSlots::olderFile,
     {"Older version of *.qtr file!\n\nSome parameters won't be changed or will be set to "
      "default value.\nThey are parameters which are not in older version or have another "
      "structure.",
      "Ältere Version der *.qtr Datei!\n\nEinige Parameter werden nicht geändert oder auf den "
      "Standardwert gesetzt.\nEs sind Parameter, die in der älteren Version fehlen oder eine "
      "andere Struktur haben.",
      "Ancienne version du fichier *.qtr!\n\nCertains paramètres ne seront pas modifiés ou "
      "prendront la valeur de base.\nCe sont les paramètres absents de l'ancienne version ou "
      "de structure différente.",
      "Starší verze souboru *.qtr!\n\nNěkteré parametry nebudou změněny nebo budou nastaveny "
      "na základní hodnotu.\nJsou to parametry, které ve starší verzi nejsou nebo mají jinou "
      "strukturu."}},
    {&TextSlots::fileVersion,
     {"Unmatched version of *.qtr file!", "Falsche Version der *.qtr Datei!",
      "Version du fichier *.qtr non compatible!", "Neshodná verze souboru *.qtr!"}},
    {&TextSlots::readingForbidden,
     {"No reading!", "Lesen verboten!", "Pas axessible!", "Zákaz čtení!"}},
    {&TextSlots::printTime,
     {"Date and time of printing:  ", "Datum und Uhrzeit des Drucks:  ",
      "Date et heure d'impression:  ", "Datum a čas tisku:  "}},
    {&TextSlots::pickup, {"Pick-up (CKPS)", "Geber (CKPS)", "Capteur (CKPS)", "Snímač (CKPS)"}},
    {&TextSlots::running, {"is running", "läuft", "fonctionne", "běží"}},
    {&TextSlots::noSignal, {"no signal", "kein Signal", "pas de signal", "bez signálu"}},
    {&TextSlots::servoMeasured,
     {"Servo measured=", "Servo gemessen=", "Servo mesuré=", "Servo měřeno="}},
    {&TextSlots::servoDesired,
     {"Servo desired=", "Servo Sollwert=", "Servo consigne=", "Servo požadováno="}},
    {&TextSlots::clutch, {"Clutch master", "Schaltautomat", "Coupure embrayage", "Rychlořadič"}},
    {&TextSlots::input, {"Input", "Eingang", "Entrée", "Vstup"}},
    {&TextSlots::killSwitch, {"Kill switch", "Notaus", "Coupe-circuit", "Vypínač"}},
    {&TextSlots::dwell, {"Dwell", "Schließzeit", "Temps de charge", "Doba sepnutí"}},
    {&TextSlots::dwellOptimum,
     {"Dwell opt.", "Schließzeit opt.", "Temps de charge opt.", "Doba sepnutí opt."}},
    {&TextSlots::grounded, {"Grounded", "Auf Masse", "À la masse", "Uzemněno"}},
    {&TextSlots::open, {"Open", "Offen", "Ouvert", "Rozpojeno"}},
    {&TextSlots::calibratedValue,
     {"Stored Dwell Comparator Coeff. = ", "Gespeicherter Schließzeit-Komparatorkoeff. = ",
      "Coeff. du comparateur de charge mémorisé = ", "Uložený koef. komparátoru sepnutí = "}},
    {&TextSlots::fileFilter,
     {"Ignition Parametrs(*.qtr)", "Zündungsparameter(*.qtr)", "Paramètres d'allumage(*.qtr)",
      "Parametry zapalování(*.qtr)"}},
    {&TextSlots::allFilesFilter,
     {"All Files (*.*)", "Alle Dateien (*.*)", "Tous les fichiers (*.*)", "Všechny soubory (*.*)"}},
    {&TextSlots::aboutCaption,
     {"About KORVALENT", "Über Programm KORVALENT", "Information KORVALENT",
      "O programu KORVALENT"}},
    {&TextSlots::portPermission,
     {"Access denied: add your user to the group that owns the port (usually dialout) and "
      "log in again.",
      "Zugriff verweigert: Fügen Sie Ihren Benutzer der Gruppe hinzu, der der Anschluss "
      "gehört (meist dialout), und melden Sie sich neu an.",
      "Accès refusé : ajoutez votre utilisateur au groupe propriétaire du port (en général "
      "dialout) et reconnectez-vous.",
      "Přístup odepřen: přidejte svého uživatele do skupiny, které port patří (obvykle "
      "dialout), a znovu se přihlaste."}},
    {&TextSlots::portMissing,
     {"The port does not exist.", "Der Anschluss existiert nicht.", "Le port n'existe pas.",
      "Port neexistuje."}},
    {&TextSlots::portBusy,
     {"The port is used by another program.",
      "Der Anschluss wird von einem anderen Programm benutzt.",
      "Le port est utilisé par un autre programme.", "Port používá jiný program."}},
    {&TextSlots::logFindAndLoad,
     {"Log find and load", "Protokoll suchen und laden", "Chercher et charger le journal",
      "Najít a načíst záznam"}},
    {&TextSlots::logOpen, {"Log Open", "Protokoll öffnen", "Ouvrir le journal", "Otevřít záznam"}},
    {&TextSlots::logNotFound,
     {"Not found...", "Nicht gefunden...", "Introuvable...", "Nenalezeno..."}},
    {&TextSlots::logLoaded, {"Loaded...", "Geladen...", "Chargé...", "Načteno..."}},
    {&TextSlots::verifyOk, {": OK", ": OK", ": OK", ": OK"}},
    {&TextSlots::printerError,
     {"The printer could not be opened.", "Der Drucker konnte nicht geöffnet werden.",
      "L'imprimante n'a pas pu être ouverte.", "Tiskárnu nelze otevřít."}},
    {&TextSlots::saveFolder,
     {"Cannot save in the folder %1:", "Im Ordner %1 kann nicht gespeichert werden:",
      "Impossible d'enregistrer dans le dossier %1 :", "Do složky %1 nelze uložit:"}},
    {&TextSlots::exeDirReadOnly,
     {"The program's folder is read-only for you: save the file in another folder, for "
      "example your home folder.",
      "Der Programmordner ist für Sie schreibgeschützt: Speichern Sie die Datei in einem "
      "anderen Ordner, zum Beispiel in Ihrem persönlichen Ordner.",
      "Le dossier du programme est en lecture seule pour vous : enregistrez le fichier dans un "
      "autre dossier, par exemple votre dossier personnel.",
      "Složka programu je pro vás jen ke čtení: uložte soubor do jiné složky, například do své "
      "domovské složky."}},
    {&TextSlots::lendUnavailable,
     {"Port lending to the firmware loader is off: cannot listen on %1",
      "Portfreigabe für den Bootloader ist aus: %1 kann nicht geöffnet werden",
      "Prêt du port au bootloader désactivé : impossible d'écouter sur %1",
      "Zapůjčení portu bootloaderu je vypnuto: nelze naslouchat na %1"}},
    {&TextSlots::lockDone,
     {"Ignition locked", "Zündung zugeschlossen", "Allumage verrouillé", "Zapalování zamknuto"}},
    {&TextSlots::unlockDone,
     {"Ignition unlocked", "Zündung aufgeschlossen", "Allumage déverrouillé",
      "Zapalování odemknuto"}},
    {&TextSlots::manualNoViewer,
     {"No program to open PDF files is installed. The manual is here:\n%1",
      "Es ist kein Programm zum Öffnen von PDF-Dateien installiert. Das Handbuch liegt hier:\n%1",
      "Aucun programme pour ouvrir les fichiers PDF n'est installé. Le manuel se trouve ici :\n%1",
      "Není nainstalován žádný program pro otevírání souborů PDF. Příručka je zde:\n%1"}},
    {&TextSlots::notParamFile,
     {"This is not a parameter file.", "Dies ist keine Parameterdatei.",
      "Ce n'est pas un fichier de paramètres.", "Toto není soubor parametrů."}},
    {&TextSlots::nothingChanged,
     {"Nothing was changed.", "Es wurde nichts geändert.", "Rien n'a été modifié.",
      "Nic nebylo změněno."}},
    {&TextSlots::damagedFile,
     {"Some values in this file are missing or damaged. The rest was loaded:",
      "Einige Werte in dieser Datei fehlen oder sind beschädigt. Der Rest wurde geladen:",
      "Certaines valeurs de ce fichier manquent ou sont endommagées. Le reste a été chargé :",
      "Některé hodnoty v tomto souboru chybí nebo jsou poškozené. Zbytek byl načten:"}},
    {&TextSlots::fileTooLarge,
     {"The file is larger than %1 MB: only its beginning was read.",
      "Die Datei ist größer als %1 MB: Nur ihr Anfang wurde gelesen.",
      "Le fichier dépasse %1 Mo : seul son début a été lu.",
      "Soubor je větší než %1 MB: načten byl jen jeho začátek."}},
    {&TextSlots::damageValue, {"%1 value %2", "%1 Wert %2", "%1 valeur %2", "%1 hodnota %2"}},
    {&TextSlots::damageValues,
     {"%1 values %2 to %3", "%1 Werte %2 bis %3", "%1 valeurs %2 à %3", "%1 hodnoty %2 až %3"}},
    {&TextSlots::damageLine, {"%1 (line %2)", "%1 (Zeile %2)", "%1 (ligne %2)", "%1 (řádek %2)"}},
    {&TextSlots::damageMissing,
     {"%1: missing, now %2", "%1: fehlt, jetzt %2", "%1 : absent, maintenant %2",
      "%1: chybí, nyní %2"}},
    {&TextSlots::damageNotNumber,
     {"%1: \"%2\" is not a number, now %3", "%1: „%2“ ist keine Zahl, jetzt %3",
      "%1 : « %2 » n'est pas un nombre, maintenant %3", "%1: „%2“ není číslo, nyní %3"}},
    {&TextSlots::damageOutOfRange,
     {"%1: %2 is out of range (%3 to %4), now %5",
      "%1: %2 liegt außerhalb des Bereichs (%3 bis %4), jetzt %5",
      "%1 : %2 est hors limites (%3 à %4), maintenant %5",
      "%1: %2 je mimo rozsah (%3 až %4), nyní %5"}},
    {&TextSlots::damageCutOff,
     {"%1: %2 may be cut off (the file ends without a line break), now %3",
      "%1: %2 ist vielleicht abgeschnitten (die Datei endet ohne Zeilenumbruch), jetzt %3",
      "%1 : %2 est peut-être tronqué (le fichier se termine sans saut de ligne), maintenant %3",
      "%1: %2 je možná useknuté (soubor končí bez zalomení řádku), nyní %3"}},
    {&TextSlots::damageMore,
     {"... and %1 more", "... und %1 weitere", "... et %1 de plus", "... a %1 dalších"}},
    {&TextSlots::notDatalog,
     {"This is not a datalog: line %1 is not the header of one.",
      "Dies ist kein Datenprotokoll: Zeile %1 ist nicht dessen Kopfzeile.",
      "Ce n'est pas un journal de données : la ligne %1 n'en est pas l'en-tête.",
      "Toto není záznam dat: řádek %1 není jeho záhlaví."}},
    {&TextSlots::datalogLineTooLong,
     {"Line %1 of the datalog is longer than %2 bytes: it cannot be read.",
      "Zeile %1 des Datenprotokolls ist länger als %2 Bytes: sie kann nicht gelesen werden.",
      "La ligne %1 du journal de données dépasse %2 octets : elle ne peut pas être lue.",
      "Řádek %1 záznamu dat je delší než %2 bajtů: nelze jej přečíst."}},
    {&TextSlots::datalogTooLarge,
     {"The datalog holds more samples than can be shown: only the first %1 were read.",
      "Das Datenprotokoll enthält mehr Messpunkte als darstellbar: nur die ersten %1 wurden "
      "gelesen.",
      "Le journal de données contient plus de mesures qu'affichable : seules les %1 premières "
      "ont été lues.",
      "Záznam dat obsahuje víc vzorků, než lze zobrazit: načteno bylo jen prvních %1."}},
    {&TextSlots::datalogReadError,
     {"The datalog could not be read: %1", "Das Datenprotokoll konnte nicht gelesen werden: %1",
      "Le journal de données n'a pas pu être lu : %1", "Záznam dat nelze přečíst: %1"}},
    {&TextSlots::datalogWriteError,
     {"Recording stopped: the datalog could not be written (%1). What was recorded until then "
      "is kept.",
      "Aufzeichnung beendet: das Datenprotokoll konnte nicht geschrieben werden (%1). Das bis "
      "dahin Aufgezeichnete bleibt erhalten.",
      "Enregistrement arrêté : le journal de données n'a pas pu être écrit (%1). Ce qui a été "
      "enregistré jusque-là est conservé.",
      "Záznam zastaven: záznam dat nelze zapsat (%1). Co bylo dosud zaznamenáno, zůstává."}},
    {&TextSlots::recordNotStarted,
     {"Recording not started: the datalog %1 could not be created (%2).",
      "Aufzeichnung nicht gestartet: das Datenprotokoll %1 konnte nicht angelegt werden (%2).",
      "Enregistrement non démarré : le journal de données %1 n'a pas pu être créé (%2).",
      "Záznam nespuštěn: záznam dat %1 nelze vytvořit (%2)."}},
};

// The two leading spaces are part of the text and reach the slot unchanged. The title is the same
// in all four languages, yet it has the form of a translated text, so it is fetched with the
// language number like the others. It is one of the five slots that the count check adds to the
// table rows.
static const TextSet kProductTitle = {"  Korvalent", "  Korvalent", "  Korvalent", "  Korvalent"};
// Also starts with two spaces, which set the caption apart when it follows other text. It has no
// row in the table and is counted among the five extra slots instead. Moving it into the table
// means taking out its own assignment in refill() and lowering that 5 to 4, or the build stops.
static const TextSet kLentPortCaption = {
    "  (Disconnected by bootloader)", "  (Vom Bootloader vorübergehend getrennt)",
    "  (Déconnecté par le bootloader)", "  (Dočasně odpojeno bootloaderem)"};

// The table fills all slots but the product title, the lent-port caption, the two built
// slots and the file name.
static_assert(std::size(kSlotTexts) + 5 == TextSlots::kSlotCount, "every slot is filled");

// Can be called again at any time, for example after a change of language: each slot is
// overwritten, never appended to, so nothing of the former language remains in the slots. Strings
// that were built or copied from a slot earlier do not follow; their owner has to build them again
// after this call. The language number is not tested here but passed on to TextSet::text(), which
// decides what a number outside its range gives. The same number is used for every slot, so the
// texts never mix languages.
void TextSlots::refill(int language) {
    // fileName is deliberately absent from this method: it holds the user's loaded or saved file,
    // and a language change must not lose it. It is still part of kSlotCount, which is why the
    // check adds 5 and not 4: title, caption, manual error, pick-up error and file name.
    productTitle = kProductTitle.text(language);
    // The order of this line and the one before it has no effect on the result, as neither reads
    // another slot. Only the manual error below depends on something filled earlier.
    lentPortCaption = kLentPortCaption.text(language);
    // Each row writes just its own slot, so rows may be reordered freely; what matters is that the
    // manual row is somewhere in the table. In the body, s.slot binds before ->*, so the
    // expression means this->*(s.slot): the member of this object that the row names. For the row
    // of TextSlots::yes in German, that stores "JA" in this object's yes. The reference avoids
    // copying a row on each pass.
    for (const SlotText &s : kSlotTexts)
        this->*s.slot = s.text.text(language);
    // Built from the manual slot, which is filled by now.
    manualError = kManualErrorPrefix.text(language) + manual + kManualErrorSuffix.text(language);
    // leftJustified() adds spaces on the right until the text has 40 characters: the English text
    // has 20 and gets 20 spaces, the French one has 29 and gets 11. A text that is already longer
    // is returned whole, because truncation is off by default. Code that compares this slot with
    // the bare message has to allow for the trailing spaces.
    pickupError = kPickupError.text(language).leftJustified(kPickupErrorWidth, QLatin1Char(' '));
}
