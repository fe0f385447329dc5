#include "i18n/lookup_tables.h"

#include "i18n/language.h"

#include <iterator>

const char *const kTextNotFound = "?STR not found?";

// Table 1: dialog and message texts. A missing member falls back to English on lookup.
static const LookupEntry kDialogTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
    {0, "", nullptr, nullptr, nullptr},
    {0, "YES", "JA", "Oui", "ANO"},
    {0, "NO", "NEIN", "Non", "NE"},
    {0, "Cancel", "Beenden", nullptr, "Zpět"},
    {0, "OK", nullptr, nullptr, "Nastav"},
    {0, "Error", "Fehler", nullptr, "Chyba"},
    {0, "Warning", "Warnung", nullptr, "Varování"},
    {0, "Choose continuouse rectangle arrea of cells...", nullptr, nullptr,
     "Vyberte obdelníkovou oblast buněk..."},
    {0, "Lock ignition", "Die Zündung zuschließen", nullptr, "Zamknout zapalování"},
    {0, "Unlock ignition", "Die Zündung aufschließen", nullptr, "Odemknout zapalování"},
    {0, "Password", "Kennwort", nullptr, "Heslo"},
    {0, "Retype", "Wiederholen", nullptr, "Zopakovat"},
    {0, "Hidden", "Verdeckte", nullptr, "Skryté heslo"},
    {0, "Passwords unmatched !", "Kennwort differenz !", nullptr, "Hesla se neshodují !"},
    {0, "Password lenght min 4 characters !", "Kennwort lange min 4 Typen !", nullptr,
     "Délka hesla minimálně 4 znaky !"},
    {0, "Lock error", "Fehler zuschließen", nullptr, "Chyba zamknutí"},
    {0, "Unlock error", "Fehler aufschließen", nullptr, "Chyba odemknutí"},
    {0, "Unlock error - wrong password", "Fehler aufschließen - fehler Kennwort", nullptr,
     "Chyba odemknutí - chybné heslo"},
    {0, "Reset error", "Reset Fehler", nullptr, "Chyba resetu"},
    {0, "ID", nullptr, nullptr, nullptr},
};

// Table 3: map editor texts (menus, hints, messages, sheet names). Most entries carry
// English and Czech only; the four keyed entries name the temperature sensor sheets.
static const LookupEntry kMapEditorTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
    {0, "", nullptr, nullptr, nullptr},
    {0, "only", nullptr, nullptr, "pouze"},
    {0, "and", nullptr, nullptr, "a"},
    {0, "TOP", nullptr, nullptr, nullptr},
    {0, "ISO1", nullptr, nullptr, nullptr},
    {0, "ISO2", nullptr, nullptr, nullptr},
    {0, "Selection", nullptr, nullptr, "Výběr"},
    {0, "Actual value", nullptr, nullptr, "Aktuální hodnota"},
    {0, "Interpolation", nullptr, nullptr, "Interpolace"},
    {0, "Copy", nullptr, nullptr, "Kopírovat"},
    {0, "Copy table", nullptr, nullptr, "Kopírovat tabulku"},
    {0, "Paste", nullptr, nullptr, "Vložit"},
    {0, "Increment selection or actual value", nullptr, nullptr,
     "Zvýšit výběr nebo aktuální hodnotu"},
    {0, "Decrement selection or actual value", nullptr, nullptr,
     "Snížit výběr nebo aktuální hodnotu"},
    {0, "View as table", nullptr, nullptr, "Zobrazit jako tabulku"},
    {0, "View as graph 2D", nullptr, nullptr, "Zobrazit jako graf 2D"},
    {0, "View as graph 3D", nullptr, nullptr, "Zobrazit jako graf 3D"},
    {0, "Use only this parameter for table definition", nullptr, nullptr,
     "Použít pro definici tabulky jen tento parametr"},
    {0, "Use both parameters for table definition", nullptr, nullptr,
     "Použít pro definici tabulky oba parametry"},
    {0, "View graph form top", nullptr, nullptr, "Zobrazit graf shora"},
    {0, "View graph as ISO1", nullptr, nullptr, "Zobrazit graf jako ISO1"},
    {0, "View graph as ISO2", nullptr, nullptr, "Zobrazit graf jako ISO2"},
    {0, "Set actual value - mouse wheel", nullptr, nullptr,
     "Nastavení aktuální hodnoty - kolečko myši"},
    {0,
     "Rotate: drag mouse (X, XY) and wheel (XYZ)   \nGraph quality: CTRL+mouse wheel   \n"
     "View values: SHIFT + mouse wheel",
     nullptr, nullptr,
     "Otáčení: tažení myší (X, XY) a kolečko (XYZ)   \nKvalita grafu: CTRL+kolečko myši   \n"
     "Zobrazení hodnot: SHIFT + kolečko myši"},
    {0, "high graph drawing quality takes lot of CPU time", nullptr, nullptr,
     "vysoká kvalita kreslení grafu zabírá hodně času CPU"},
    {0, "Position of Beginning", "Lage für Beginn", "Position pour Commencement",
     "Poloha zadána pro Počátek"},
    {0, "Position of Centre", nullptr, nullptr, "Poloha zadána pro Střed"},
    {0, "Position of End", nullptr, nullptr, "Poloha zadána pro Konec"},
    {0, "", nullptr, nullptr, nullptr},
    {0, "Table dimensions are not eqal and there is unable to change it !\nInsertion canceled...",
     nullptr, nullptr, "Rozměry tabulek nejsou shodné a nelze je změnit !\nVložení zrušeno..."},
    {0, "Row count is on maximum !\nDelete some first...", nullptr, nullptr,
     "Počet řádků je na maximu !\nNejprve nějaké smažte..."},
    {0, "Column count is on maximum !\nDelete some first...", nullptr, nullptr,
     "Počet sloupců je na maximu !\nNejprve nějaké smažte..."},
    {0, "", nullptr, nullptr, nullptr},
    {0, "Copy", nullptr, nullptr, "Kopírovat"},
    {0, "Copy all table", nullptr, nullptr, "Kopírovat celou tabulku"},
    {0, "Copy graph", nullptr, nullptr, "Kopírovat graf"},
    {0, "Paste", nullptr, nullptr, "Vložit"},
    {0, "Paste table", nullptr, nullptr, "Vložit tabulku"},
    {0, "Interpolate", nullptr, nullptr, "Interpolovat"},
    {0, "Insert row here", nullptr, nullptr, "Vložit řádek sem"},
    {0, "Insert column here", nullptr, nullptr, "Vložit sloupec sem"},
    {0, "Delete row", nullptr, nullptr, "Smazat řádek"},
    {0, "Delete rows", nullptr, nullptr, "Smazat řádky"},
    {0, "Delete column", nullptr, nullptr, "Smazat sloupec"},
    {0, "Delete columns", nullptr, nullptr, "Smazat sloupce"},
    {0, "View as table", nullptr, nullptr, "Zobrazit jako tabulku"},
    {0, "View as graph 2D", nullptr, nullptr, "Zobrazit jako graf 2D"},
    {0, "View as graph 3D", nullptr, nullptr, "Zobrazit jako graf 3D"},
    {0, "Top view", nullptr, nullptr, "Pohled shora"},
    {0, "ISO1 view", nullptr, nullptr, "Pohled ISO1"},
    {0, "ISO2 view", nullptr, nullptr, "Pohled ISO2"},
    {0, "Wire model", nullptr, nullptr, "Drátový model"},
    {0, "One color graph", nullptr, nullptr, "Jednobarevný graf"},
    {0, "Height colors (grain 0)", nullptr, nullptr, "Barvy podle výšky (zrnitost 0)"},
    {0, "Height colors (grain 1)", nullptr, nullptr, "Barvy podle výšky (zrnitost 1)"},
    {0, "Height colors (grain 2)", nullptr, nullptr, "Barvy podle výšky (zrnitost 2)"},
    {0, "Height colors (grain 3)", nullptr, nullptr, "Barvy podle výšky (zrnitost 3)"},
    {0, "Height colors (grain 4)", nullptr, nullptr, "Barvy podle výšky (zrnitost 4)"},
    {0, "No values", nullptr, nullptr, "Bez hodnot"},
    {0, "Only active value", nullptr, nullptr, "Jen aktivní hodnota"},
    {0, "Only interresting values", nullptr, nullptr, "Jen zajímavé hodnoty"},
    {0, "All values", nullptr, nullptr, "Všechny hodnoty"},
    {0, "Autoscroll actual position", nullptr, nullptr, "Automaticky posouvat na aktuální polohu"},
    {0, "Disable autoscroll", nullptr, nullptr, "Vypnout automatické posouvání"},
    {0, "Disable ", nullptr, nullptr, "Vypnout "},
    {0, "Enable ", nullptr, nullptr, "Zapnout "},
    {0, "Use only", nullptr, nullptr, "Použít jen"},
    {0, "Use", nullptr, nullptr, "Použít"},
    {0, "and", nullptr, nullptr, "a"},
    {0, "Injection TPS united", nullptr, nullptr, "Vstřik TPS sjednocený"},
    {0, "Injection TPS", nullptr, nullptr, "Vstřik TPS"},
    {0, "Inj. 1", nullptr, nullptr, "Vstř. 1"},
    {0, "Inj. 2", nullptr, nullptr, "Vstř. 2"},
    {0, "Inj. 3", nullptr, nullptr, "Vstř. 3"},
    {0, "Inj. 4", nullptr, nullptr, "Vstř. 4"},
    {0, "Inj. B", nullptr, nullptr, "Vstř. B"},
    {0, "Inj. IAP", nullptr, nullptr, "Vstř. IAP"},
    {0, "T", nullptr, nullptr, nullptr},
    {0, "Position of Injection A", nullptr, nullptr, "Poloha vstřiku A"},
    {0, "Position of Injection B", nullptr, nullptr, "Poloha vstřiku B"},
    {0, "Servo", nullptr, nullptr, nullptr},
    {0, "Intake servo", nullptr, nullptr, "Sací servo"},
    {0, "Exhaust servo", nullptr, nullptr, "Výfukové servo"},
    {0, "Temperature corrections of injection", nullptr, nullptr, "Teplotní korekce vstřiku"},
    {0, "Temperature corrections of advance", nullptr, nullptr, "Teplotní korekce předstihu"},
    {0, "Starting corrections", nullptr, nullptr, "Startovací korekce"},
    {0, "Characteristic of temperature sensors", nullptr, nullptr,
     "Charakteristika teplotních čidel"},
    {0, "Lambda sensor", nullptr, nullptr, "Lambda sonda"},
    {0, "Pressure sensor - AP", nullptr, nullptr, "Čidlo tlaku - AP"},
    {0, "Intake pressure sensor - IAP", nullptr, nullptr, "Čidlo tlaku v sání - IAP"},
    {0, "TPS sensor", nullptr, nullptr, "Čidlo TPS"},
    {0, "Lambda [A/F]", nullptr, nullptr, nullptr},
    {0, "Idle advance RPM desired", nullptr, nullptr, "Požadované otáčky volnoběhu předstihem"},
    {0, "Start position of intake servo", nullptr, nullptr, "Startovací poloha sacího serva"},
    {0, "Desired RPM", nullptr, nullptr, "Požadované otáčky"},
    {0, "TPS min [in steps of servo]", nullptr, nullptr, "TPS min [v krocích serva]"},
    {0, "RPM", nullptr, nullptr, "Otáčky"},
    {0, "TPS", nullptr, nullptr, nullptr},
    {0, "IAP", nullptr, nullptr, nullptr},
    {0, "INJ", nullptr, nullptr, nullptr},
    {0, "Injection", nullptr, nullptr, "Vstřik"},
    {0, "Advance", nullptr, nullptr, "Předstih"},
    {0, "Position", nullptr, nullptr, "Poloha"},
    {0, "no", nullptr, nullptr, "ne"},
    {0, "Voltage", nullptr, nullptr, "Napětí"},
    {0, "Percentage", nullptr, nullptr, "Procenta"},
    {0, "for -10°C", nullptr, nullptr, "pro -10°C"},
    {0, "Time", "Zeit", "Temp", "Čas"},
    {0, "A/F", nullptr, nullptr, nullptr},
    {0, "Pressure", nullptr, nullptr, "Tlak"},
    {0, "Steps", nullptr, nullptr, "Kroky"},
    {0, "Base advance", nullptr, nullptr, "Základní předstih"},
    {0, "Limiter", nullptr, nullptr, "Omezovač"},
    {0, "Dragging: ", nullptr, nullptr, "Tažení: "},
    {0, "Beginning", nullptr, nullptr, "Počátek"},
    {0, "Centre", nullptr, nullptr, "Střed"},
    {0, "End", nullptr, nullptr, "Konec"},
    {10010, "Coolant", "Kühlflüssigkeit", "T. moteur", "Voda"},
    {10011, "Cool.", "Kühl.", nullptr, "Voda"},
    {10020, "Inlet Air", nullptr, nullptr, "Nasávaný vzduch"},
    {10021, "Air", nullptr, nullptr, "Vzduch"},
    {0, "", "", "", ""},
};

static const LookupEntry kNotFoundTable[] = {
    {0, kTextNotFound, nullptr, nullptr, nullptr},
};

LookupTable lookupTable(int table) {
    switch (table) {
    case kTableDialogs:
        return {kDialogTable, std::size(kDialogTable)};
    case kTableMapEditor:
        return {kMapEditorTable, std::size(kMapEditorTable)};
    default:
        return {kNotFoundTable, std::size(kNotFoundTable)};
    }
}

static const char *member(const LookupEntry &entry, int language) {
    switch (language) {
    case LangGerman:
        return entry.de;
    case LangFrench:
        return entry.fr;
    case LangCzech:
        return entry.cz;
    default:
        return entry.en;
    }
}

// The member of the language, else the English member, else "".
static QString entryText(const LookupEntry &entry, int language) {
    if (const char *text = member(entry, language))
        return QString::fromUtf8(text);
    return entry.en ? QString::fromUtf8(entry.en) : QString();
}

QString lookupText(int table, const QString &english, int language) {
    const LookupTable t = lookupTable(table);
    // Compare as UTF-8 bytes: exact and case-sensitive, like the stored texts.
    const QByteArray key = english.toUtf8();
    for (std::size_t i = 1; i < t.size; ++i) {
        if (t.entries[i].en && key == t.entries[i].en)
            return entryText(t.entries[i], language);
    }
    return entryText(t.entries[0], language);
}

QString lookupKey(int table, int key, int language) {
    const LookupTable t = lookupTable(table);
    for (std::size_t i = 1; i < t.size; ++i) {
        if (t.entries[i].key == key)
            return entryText(t.entries[i], language);
    }
    return entryText(t.entries[0], language);
}
