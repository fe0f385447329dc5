/*
 * Holds the dialog and map editor texts in four languages and finds one by its English wording or
 * by an integer key. Both lookups take the same path: the table number picks a static array, a
 * linear scan picks the first matching row, and a shared helper picks the language member with
 * English as fallback. A failed scan ends at row 0, which holds the not-found text, so callers get
 * a visible string instead of an error. The tables are constant and the language is passed in, so
 * the lookups keep no state between calls and need no set-up.
 */
#include "i18n/lookup_tables.h"

#include "i18n/language.h"

#include <iterator>

// Stands in row 0 of each table that lookupTable() can return. Its translations there are null, so
// the English fallback gives this same text in every language, and a text missing from the tables
// shows up on screen as this string instead of as a blank.
const char *const kTextNotFound = "?STR not found?";

// Table 1: dialog and message texts. A missing member falls back to English on lookup.
static const LookupEntry kDialogTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
    {0, "", nullptr, nullptr, nullptr},
    {0, "YES", "JA", "Oui", "ANO"},
    {0, "NO", "NEIN", "Non", "NE"},
    {0, "Cancel", "Beenden", "Annuler", "Zpět"},
    {0, "OK", nullptr, nullptr, "Nastav"},
    {0, "Error", "Fehler", "Erreur", "Chyba"},
    {0, "Warning", "Warnung", "Avertissement", "Varování"},
    {0, "Choose continuouse rectangle arrea of cells...",
     "Wählen Sie einen zusammenhängenden rechteckigen Zellbereich...",
     "Choisissez une zone rectangulaire continue de cellules...",
     "Vyberte obdelníkovou oblast buněk..."},
    {0, "Lock ignition", "Die Zündung zuschließen", "Verrouiller l'allumage",
     "Zamknout zapalování"},
    {0, "Unlock ignition", "Die Zündung aufschließen", "Déverrouiller l'allumage",
     "Odemknout zapalování"},
    {0, "Password", "Kennwort", "Mot de passe", "Heslo"},
    {0, "Retype", "Wiederholen", "Confirmer", "Zopakovat"},
    {0, "Hidden", "Verdeckte", "Masqué", "Skryté heslo"},
    {0, "Passwords unmatched !", "Kennwort differenz !", "Les mots de passe ne correspondent pas !",
     "Hesla se neshodují !"},
    {0, "Password lenght min 4 characters !", "Kennwort lange min 4 Typen !",
     "Mot de passe de 4 caractères minimum !", "Délka hesla minimálně 4 znaky !"},
    {0, "Lock error", "Fehler zuschließen", "Erreur de verrouillage", "Chyba zamknutí"},
    {0, "Unlock error", "Fehler aufschließen", "Erreur de déverrouillage", "Chyba odemknutí"},
    {0, "Unlock error - wrong password", "Fehler aufschließen - fehler Kennwort",
     "Erreur de déverrouillage - mot de passe erroné", "Chyba odemknutí - chybné heslo"},
    {0, "Reset error", "Reset Fehler", "Erreur de réinitialisation", "Chyba resetu"},
    {0, "ID", nullptr, nullptr, nullptr},
};

// Table 3: map editor texts (menus, hints, messages, sheet and axis names). A missing
// member is a word that reads the same in that language (names, units, abbreviations);
// the four keyed entries name the temperature sensor sheets.
static const LookupEntry kMapEditorTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
    {0, "", nullptr, nullptr, nullptr},
    {0, "only", "nur", "seul", "pouze"},
    {0, "and", "und", "et", "a"},
    {0, "TOP", nullptr, nullptr, nullptr},
    {0, "ISO1", nullptr, nullptr, nullptr},
    {0, "ISO2", nullptr, nullptr, nullptr},
    {0, "Selection", "Auswahl", "Sélection", "Výběr"},
    {0, "Actual value", "Aktueller Wert", "Valeur actuelle", "Aktuální hodnota"},
    {0, "Interpolation", nullptr, nullptr, "Interpolace"},
    {0, "Copy", "Kopieren", "Copier", "Kopírovat"},
    {0, "Copy table", "Tabelle kopieren", "Copier le tableau", "Kopírovat tabulku"},
    {0, "Paste", "Einfügen", "Coller", "Vložit"},
    {0, "Increment selection or actual value", "Auswahl oder aktuellen Wert erhöhen",
     "Augmenter la sélection ou la valeur actuelle", "Zvýšit výběr nebo aktuální hodnotu"},
    {0, "Decrement selection or actual value", "Auswahl oder aktuellen Wert verringern",
     "Diminuer la sélection ou la valeur actuelle", "Snížit výběr nebo aktuální hodnotu"},
    {0, "View as table", "Als Tabelle anzeigen", "Afficher en tableau", "Zobrazit jako tabulku"},
    {0, "View as graph 2D", "Als 2D-Grafik anzeigen", "Afficher en graphique 2D",
     "Zobrazit jako graf 2D"},
    {0, "View as graph 3D", "Als 3D-Grafik anzeigen", "Afficher en graphique 3D",
     "Zobrazit jako graf 3D"},
    {0, "Use only this parameter for table definition",
     "Nur diesen Parameter für die Tabellendefinition verwenden",
     "Définir le tableau par ce seul paramètre", "Použít pro definici tabulky jen tento parametr"},
    {0, "Use both parameters for table definition",
     "Beide Parameter für die Tabellendefinition verwenden",
     "Définir le tableau par les deux paramètres", "Použít pro definici tabulky oba parametry"},
    {0, "View graph form top", "Grafik von oben anzeigen", "Graphique vu de dessus",
     "Zobrazit graf shora"},
    {0, "View graph as ISO1", "Grafik als ISO1 anzeigen", "Graphique en vue ISO1",
     "Zobrazit graf jako ISO1"},
    {0, "View graph as ISO2", "Grafik als ISO2 anzeigen", "Graphique en vue ISO2",
     "Zobrazit graf jako ISO2"},
    {0, "Set actual value - mouse wheel", "Aktuellen Wert einstellen - Mausrad",
     "Régler la valeur actuelle - molette de la souris",
     "Nastavení aktuální hodnoty - kolečko myši"},
    {0,
     "Rotate: drag mouse (X, XY) and wheel (XYZ)   \nGraph quality: CTRL+mouse wheel   \n"
     "View values: SHIFT + mouse wheel",
     "Drehen: Maus ziehen (X, XY) und Rad (XYZ)   \nGrafikqualität: STRG+Mausrad   \n"
     "Werte anzeigen: UMSCHALT + Mausrad",
     "Rotation : glisser la souris (X, XY) et molette (XYZ)   \nQualité du graphique : "
     "CTRL+molette   \nAffichage des valeurs : MAJ + molette",
     "Otáčení: tažení myší (X, XY) a kolečko (XYZ)   \nKvalita grafu: CTRL+kolečko myši   \n"
     "Zobrazení hodnot: SHIFT + kolečko myši"},
    {0, "high graph drawing quality takes lot of CPU time",
     "hohe Zeichenqualität der Grafik kostet viel CPU-Zeit",
     "une haute qualité de dessin demande beaucoup de temps CPU",
     "vysoká kvalita kreslení grafu zabírá hodně času CPU"},
    {0, "Position of Beginning", "Lage für Beginn", "Position pour Commencement",
     "Poloha zadána pro Počátek"},
    {0, "Position of Centre", "Lage für Mitte", "Position pour Centre", "Poloha zadána pro Střed"},
    {0, "Position of End", "Lage für Ende", "Position pour Fin", "Poloha zadána pro Konec"},
    {0, "", nullptr, nullptr, nullptr},
    {0, "Table dimensions are not eqal and there is unable to change it !\nInsertion canceled...",
     "Die Tabellengrößen sind nicht gleich und lassen sich nicht ändern !\nEinfügen "
     "abgebrochen...",
     "Les dimensions des tableaux diffèrent et ne peuvent pas être changées !\nInsertion "
     "annulée...",
     "Rozměry tabulek nejsou shodné a nelze je změnit !\nVložení zrušeno..."},
    {0, "Row count is on maximum !\nDelete some first...",
     "Die Anzahl der Zeilen ist am Maximum !\nLöschen Sie zuerst einige...",
     "Le nombre de lignes est au maximum !\nSupprimez-en d'abord...",
     "Počet řádků je na maximu !\nNejprve nějaké smažte..."},
    {0, "Column count is on maximum !\nDelete some first...",
     "Die Anzahl der Spalten ist am Maximum !\nLöschen Sie zuerst einige...",
     "Le nombre de colonnes est au maximum !\nSupprimez-en d'abord...",
     "Počet sloupců je na maximu !\nNejprve nějaké smažte..."},
    {0, "", nullptr, nullptr, nullptr},
    {0, "Copy", "Kopieren", "Copier", "Kopírovat"},
    {0, "Copy all table", "Ganze Tabelle kopieren", "Copier tout le tableau",
     "Kopírovat celou tabulku"},
    {0, "Copy graph", "Grafik kopieren", "Copier le graphique", "Kopírovat graf"},
    {0, "Paste", "Einfügen", "Coller", "Vložit"},
    {0, "Paste table", "Tabelle einfügen", "Coller le tableau", "Vložit tabulku"},
    {0, "Interpolate", "Interpolieren", "Interpoler", "Interpolovat"},
    {0, "Insert row here", "Zeile hier einfügen", "Insérer une ligne ici", "Vložit řádek sem"},
    {0, "Insert column here", "Spalte hier einfügen", "Insérer une colonne ici",
     "Vložit sloupec sem"},
    {0, "Delete row", "Zeile löschen", "Supprimer la ligne", "Smazat řádek"},
    {0, "Delete rows", "Zeilen löschen", "Supprimer les lignes", "Smazat řádky"},
    {0, "Delete column", "Spalte löschen", "Supprimer la colonne", "Smazat sloupec"},
    {0, "Delete columns", "Spalten löschen", "Supprimer les colonnes", "Smazat sloupce"},
    {0, "View as table", "Als Tabelle anzeigen", "Afficher en tableau", "Zobrazit jako tabulku"},
    {0, "View as graph 2D", "Als 2D-Grafik anzeigen", "Afficher en graphique 2D",
     "Zobrazit jako graf 2D"},
    {0, "View as graph 3D", "Als 3D-Grafik anzeigen", "Afficher en graphique 3D",
     "Zobrazit jako graf 3D"},
    {0, "Top view", "Ansicht von oben", "Vue de dessus", "Pohled shora"},
    {0, "ISO1 view", "Ansicht ISO1", "Vue ISO1", "Pohled ISO1"},
    {0, "ISO2 view", "Ansicht ISO2", "Vue ISO2", "Pohled ISO2"},
    {0, "Wire model", "Drahtmodell", "Modèle filaire", "Drátový model"},
    {0, "One color graph", "Einfarbige Grafik", "Graphique d'une couleur", "Jednobarevný graf"},
    {0, "Height colors (grain 0)", "Höhenfarben (Körnung 0)", "Couleurs de hauteur (grain 0)",
     "Barvy podle výšky (zrnitost 0)"},
    {0, "Height colors (grain 1)", "Höhenfarben (Körnung 1)", "Couleurs de hauteur (grain 1)",
     "Barvy podle výšky (zrnitost 1)"},
    {0, "Height colors (grain 2)", "Höhenfarben (Körnung 2)", "Couleurs de hauteur (grain 2)",
     "Barvy podle výšky (zrnitost 2)"},
    {0, "Height colors (grain 3)", "Höhenfarben (Körnung 3)", "Couleurs de hauteur (grain 3)",
     "Barvy podle výšky (zrnitost 3)"},
    {0, "Height colors (grain 4)", "Höhenfarben (Körnung 4)", "Couleurs de hauteur (grain 4)",
     "Barvy podle výšky (zrnitost 4)"},
    {0, "No values", "Keine Werte", "Aucune valeur", "Bez hodnot"},
    {0, "Only active value", "Nur aktiver Wert", "Valeur active seulement", "Jen aktivní hodnota"},
    {0, "Only interresting values", "Nur interessante Werte", "Valeurs intéressantes seulement",
     "Jen zajímavé hodnoty"},
    {0, "All values", "Alle Werte", "Toutes les valeurs", "Všechny hodnoty"},
    {0, "Autoscroll actual position", "Automatisch zur aktuellen Lage blättern",
     "Défilement automatique vers la position actuelle", "Automaticky posouvat na aktuální polohu"},
    {0, "Disable autoscroll", "Automatisches Blättern aus", "Désactiver le défilement automatique",
     "Vypnout automatické posouvání"},
    {0, "Disable ", "Ausschalten ", "Désactiver ", "Vypnout "},
    {0, "Enable ", "Einschalten ", "Activer ", "Zapnout "},
    {0, "Use only", "Nur", "Seulement", "Použít jen"},
    {0, "Use", "Verwenden", "Utiliser", "Použít"},
    {0, "and", "und", "et", "a"},
    {0, "Injection TPS united", "Einspritzung TPS vereint", "Injection TPS unifiée",
     "Vstřik TPS sjednocený"},
    {0, "Injection TPS", "Einspritzung TPS", nullptr, "Vstřik TPS"},
    {0, "Inj. 1", "Einspr. 1", nullptr, "Vstř. 1"},
    {0, "Inj. 2", "Einspr. 2", nullptr, "Vstř. 2"},
    {0, "Inj. 3", "Einspr. 3", nullptr, "Vstř. 3"},
    {0, "Inj. 4", "Einspr. 4", nullptr, "Vstř. 4"},
    {0, "Inj. B", "Einspr. B", nullptr, "Vstř. B"},
    {0, "Inj. IAP", "Einspr. IAP", nullptr, "Vstř. IAP"},
    {0, "T", nullptr, nullptr, nullptr},
    {0, "Position of Injection A", "Lage der Einspritzung A", "Position de l'injection A",
     "Poloha vstřiku A"},
    {0, "Position of Injection B", "Lage der Einspritzung B", "Position de l'injection B",
     "Poloha vstřiku B"},
    {0, "Servo", nullptr, nullptr, nullptr},
    {0, "Intake servo", "Ansaugservo", "Servo d'admission", "Sací servo"},
    {0, "Exhaust servo", "Auspuffservo", "Servo d'échappement", "Výfukové servo"},
    {0, "Temperature corrections of injection", "Temperaturkorrekturen der Einspritzung",
     "Corrections de température de l'injection", "Teplotní korekce vstřiku"},
    {0, "Temperature corrections of advance", "Temperaturkorrekturen der Vorzündung",
     "Corrections de température de l'avance", "Teplotní korekce předstihu"},
    {0, "Starting corrections", "Startkorrekturen", "Corrections de démarrage",
     "Startovací korekce"},
    {0, "Characteristic of temperature sensors", "Kennlinie der Temperatursensoren",
     "Caractéristique des capteurs de température", "Charakteristika teplotních čidel"},
    {0, "Lambda sensor", "Lambdasonde", "Sonde lambda", "Lambda sonda"},
    {0, "Pressure sensor - AP", "Drucksensor - AP", "Capteur de pression - AP", "Čidlo tlaku - AP"},
    {0, "Intake pressure sensor - IAP", "Ansaugdrucksensor - IAP",
     "Capteur de pression d'admission - IAP", "Čidlo tlaku v sání - IAP"},
    {0, "TPS sensor", "TPS-Sensor", "Capteur TPS", "Čidlo TPS"},
    {0, "Lambda [A/F]", nullptr, nullptr, nullptr},
    {0, "Idle advance RPM desired", "Leerlaufdrehzahl über Vorzündung",
     "Régime de ralenti par l'avance", "Požadované otáčky volnoběhu předstihem"},
    {0, "Start position of intake servo", "Startlage des Ansaugservos",
     "Position de départ du servo d'admission", "Startovací poloha sacího serva"},
    {0, "Desired RPM", "Solldrehzahl", "Régime souhaité", "Požadované otáčky"},
    {0, "TPS min [in steps of servo]", "TPS min [in Servoschritten]", "TPS min [en pas du servo]",
     "TPS min [v krocích serva]"},
    {0, "RPM", "Drehzahl", "Régime", "Otáčky"},
    {0, "TPS", nullptr, nullptr, nullptr},
    {0, "IAP", nullptr, nullptr, nullptr},
    {0, "INJ", nullptr, nullptr, nullptr},
    {0, "Injection", "Einspritzung", nullptr, "Vstřik"},
    {0, "Advance", "Vorzündung", "Avance", "Předstih"},
    {0, "Position", "Lage", nullptr, "Poloha"},
    {0, "no", "nein", "non", "ne"},
    {0, "Voltage", "Spannung", "Tension", "Napětí"},
    {0, "Percentage", "Prozent", "Pourcentage", "Procenta"},
    {0, "for -10°C", "für -10°C", "pour -10°C", "pro -10°C"},
    {0, "Time", "Zeit", "Temp", "Čas"},
    {0, "A/F", nullptr, nullptr, nullptr},
    {0, "Pressure", "Druck", "Pression", "Tlak"},
    {0, "Steps", "Schritte", "Pas", "Kroky"},
    {0, "Base advance", "Grundvorzündung", "Avance de base", "Základní předstih"},
    {0, "Limiter", "Begrenzer", "Limiteur", "Omezovač"},
    {0, "Dragging: ", "Ziehen: ", "Glisser : ", "Tažení: "},
    {0, "Beginning", "Beginn", "Commencement", "Počátek"},
    {0, "Centre", "Mitte", nullptr, "Střed"},
    {0, "End", "Ende", "Fin", "Konec"},
    {10010, "Coolant", "Kühlflüssigkeit", "T. moteur", "Voda"},
    {10011, "Cool.", "Kühl.", "T. mot.", "Voda"},
    {10020, "Inlet Air", "Ansaugluft", "Air d'admission", "Nasávaný vzduch"},
    {10021, "Air", "Luft", nullptr, "Vzduch"},
    {0, "", "", "", ""},
};

// Map editor texts of this program beyond the unit's table, looked up after it.
static const LookupEntry kMapEditorOwnTexts[] = {
    {0, "Stacked curves", "Kurven gestapelt", "Courbes empilées", "Křivky nad sebou"},
    {0, "Overlaid curves", "Kurven überlagert", "Courbes superposées", "Křivky přes sebe"},
    {0, "Show time per cell", "Zeit pro Zelle anzeigen", "Afficher le temps par cellule",
     "Zobrazit čas v buňce"},
    {0, "Show hits per cell", "Treffer pro Zelle anzeigen", "Afficher les passages par cellule",
     "Zobrazit počet zásahů v buňce"},
    {0, "Copy time per cell", "Zeit pro Zelle kopieren", "Copier le temps par cellule",
     "Kopírovat čas v buňkách"},
    {0, "Clear", "Leeren", "Effacer", "Vymazat"},
    {0, "Filter\u2026", "Filter\u2026", "Filtre\u2026", "Filtr\u2026"},
    {0, "Throttle above", "Drosselklappe über", "Papillon au-dessus de", "Plyn nad"},
    {0, "Engine speed above (rpm)", "Drehzahl über (1/min)", "Régime au-dessus de (tr/min)",
     "Otáčky nad (ot/min)"},
    {0, "Show trail", "Spur anzeigen", "Afficher la trace", "Zobrazit stopu"},
};

// One row is enough for a table number that is not known: the scans start at row 1 and so do not
// run at all, and the final read of row 0 still has a valid row to read.
static const LookupEntry kNotFoundTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
};

// Pairs a table's first row with its row count. The arrays are static, so the returned pointer
// stays valid for the whole run and the caller frees nothing. Every branch returns at least one
// row with the not-found text first; both lookups read row 0 without checking the size, so a new
// table must begin the same way.
LookupTable lookupTable(int table) {
    switch (table) {
    case kTableDialogs:
        // The count is taken from the array itself, so rows can be added or removed without
        // changing a number elsewhere. Rows need no sorting, but the first one must stay first,
        // and among rows with equal English text the earlier one wins.
        return {kDialogTable, std::size(kDialogTable)};
    case kTableMapEditor:
        return {kMapEditorTable, std::size(kMapEditorTable)};
    // Reached by any number other than 1 and 3. For example, lookupText(2, "OK", LangGerman)
    // returns "?STR not found?" although the dialog table has an "OK" row.
    default:
        return {kNotFoundTable, std::size(kNotFoundTable)};
    }
}

// Picks the raw pointer for a language and may return null, which means that the row has no text
// of its own for it. The caller must handle the null; entryText() does so by falling back to
// English.
static const char *member(const LookupEntry &entry, int language) {
    switch (language) {
    case LangGerman:
        return entry.de;
    case LangFrench:
        return entry.fr;
    case LangCzech:
        return entry.cz;
    // Takes LangEnglish and also any value outside 0 to 3, so a bad language index shows English
    // texts instead of reading a wrong member.
    default:
        return entry.en;
    }
}

// The member of the language, else the English member, else "".
static QString entryText(const LookupEntry &entry, int language) {
    // Only a null member triggers the fallback; an empty string is a valid pointer and is returned
    // as it is. In French, "Inj. 1" has a null member and comes back as "Inj. 1", while "Advance"
    // comes back as "Avance". Decoding as UTF-8 requires the literals to be compiled as UTF-8, or
    // the accented letters would be garbled.
    if (const char *text = member(entry, language))
        return QString::fromUtf8(text);
    // For an English request this tests the same pointer a second time, so a row without any
    // English text ends as an empty string and no null pointer is decoded.
    return entry.en ? QString::fromUtf8(entry.en) : QString();
}

// The English member serves as both search key and displayed text, so rewording it in a table
// breaks each caller that still passes the old wording. Spaces and case count: "Disable " is found
// with its trailing space but not without it, and "YES" is found but "Yes" is not. The result is a
// QString with its own copy of the text.
QString lookupText(int table, const QString &english, int language) {
    const LookupTable t = lookupTable(table);
    // Compare as UTF-8 bytes: exact and case-sensitive, like the stored texts.
    const QByteArray key = english.toUtf8();
    // Row 0 is left out because it is the answer for a failed search, not a candidate. An empty
    // search text matches row 1, whose English member is "", and so gives an empty text and not
    // the not-found one.
    for (std::size_t i = 1; i < t.size; ++i) {
        // The null test comes first so that a row without English text is passed over before its
        // pointer is compared. The first match ends the search: "Copy" stands twice in the map
        // editor table and the earlier row answers, so a translation changed only in the later row
        // would have no effect.
        if (t.entries[i].en && key == t.entries[i].en)
            return entryText(t.entries[i], language);
    }
    // The program's own texts extend table 3 only, and only after its rows have been searched, so
    // an own text with the same English wording as a table row would be hidden by that row.
    // "Clear" in Czech passes through the whole table, is found here and gives "Vymazat"; the same
    // request for table 1 gives the not-found text.
    if (table == kTableMapEditor) {
        // This array has no not-found row, so the scan covers it from its first row, unlike the
        // loop above.
        for (const LookupEntry &e : kMapEditorOwnTexts) {
            if (key == e.en)
                return entryText(e, language);
        }
    }
    return entryText(t.entries[0], language);
}

// Finds the sensor names without going through their English wording. Key 10010 in German gives
// "Kühlflüssigkeit"; key 10021 in French has a null member and gives the English "Air". The same
// rows can also be found through lookupText() by their English text. The program's own map editor
// texts are not searched, as they all carry key 0.
QString lookupKey(int table, int key, int language) {
    const LookupTable t = lookupTable(table);
    for (std::size_t i = 1; i < t.size; ++i) {
        // Key 0 marks a row without a key and is not rejected here: asking for 0 in table 1 or 3
        // matches row 1 and returns an empty text. A new keyed row therefore needs a number that
        // is not 0 and not yet used in its table, since the first match wins.
        if (t.entries[i].key == key)
            return entryText(t.entries[i], language);
    }
    // Also the result for every nonzero key in table 1, since its rows all have key 0.
    return entryText(t.entries[0], language);
}
