/*
 * Holds the chart's wording in English, German, French and Czech, in that column order, and
 * derives each log channel's unit from its header name. Fixed interface texts come from one shared
 * table, while channel names and units are built as fresh lists on each call. Both lists follow
 * the log's channel order, so one index picks the name and the unit of the same channel.
 */
#include "chart/chart_texts.h"

#include "datalog/log_channels.h"

#include <iterator>

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Its rows fill the fields of ChartTexts by position: two swapped rows still compile
// and show the wrong text. Every translation of a row must keep its "%1" and, in the file filter,
// the same patterns in parentheses.
const ChartTexts &chartTexts() {
    static const ChartTexts t = {
        {"C&hart", "&Diagramm", "&Graphique", "&Graf"},
        {"Open &log...", "&Protokoll öffnen...", "Ouvrir un &journal...", "Otevřít zá&znam..."},
        {"Chart (live)", "Diagramm (Echtzeit)", "Graphique (en direct)", "Graf (živě)"},
        {"Chart: recording %1", "Diagramm: Aufzeichnung %1", "Graphique : enregistrement %1",
         "Graf: záznam %1"},
        {"Live", "Echtzeit", "Direct", "Živě"},
        {"Channels", "Kanäle", "Canaux", "Kanály"},
        {"Datalog (*.csv *.log *.txt)", "Datenprotokoll (*.csv *.log *.txt)",
         "Journal de données (*.csv *.log *.txt)", "Záznam dat (*.csv *.log *.txt)"},
        {"Wheel or +/-: zoom, drag or arrows: pan, right drag: zoom to a range, Home: all",
         "Rad oder +/-: Zoom, Ziehen oder Pfeile: verschieben, rechts ziehen: Bereich zoomen, "
         "Pos1: alles",
         "Molette ou +/- : zoom, glisser ou flèches : défiler, glisser à droite : zoomer sur "
         "une plage, Début : tout",
         "Kolečko nebo +/-: zvětšení, tažení nebo šipky: posun, tažení pravým: zvětšit úsek, "
         "Home: vše"},
    };
    return t;
}

// The row number is the channel number, so a new channel's row must go in at the place
// logChannels() gives it.
static const TextSet kChannelNames[] = {
    {"Rpm", "Drehzahl", "Régime", "Otáčky"},
    {"Throttle", "Drosselklappe", "Papillon", "Plyn"},
    {"Intake pressure", "Ansaugdruck", "Pression d'admission", "Tlak sání"},
    {"Sensor voltage", "Sensorspannung", "Tension du capteur", "Napětí snímače"},
    {"Supply", "Versorgung", "Alimentation", "Napájení"},
    {"Advance 1", "Vorzündung 1", "Avance 1", "Předstih 1"},
    {"Advance 2", "Vorzündung 2", "Avance 2", "Předstih 2"},
    {"Advance 3", "Vorzündung 3", "Avance 3", "Předstih 3"},
    {"Advance 4", "Vorzündung 4", "Avance 4", "Předstih 4"},
    {"Max. advance 1", "Max. Vorzündung 1", "Avance max. 1", "Max. předstih 1"},
    {"Max. advance 2", "Max. Vorzündung 2", "Avance max. 2", "Max. předstih 2"},
    {"Max. advance 3", "Max. Vorzündung 3", "Avance max. 3", "Max. předstih 3"},
    {"Max. advance 4", "Max. Vorzündung 4", "Avance max. 4", "Max. předstih 4"},
    {"Dwell", "Schließzeit", "Temps de charge", "Doba nabíjení"},
    {"Dwell opt.", "Schließzeit opt.", "Temps de charge opt.", "Optimální doba nabíjení"},
    {"Servo desired", "Servo Soll", "Servo consigne", "Servo požadované"},
    {"Servo measured", "Servo Ist", "Servo mesuré", "Servo měřené"},
    {"Pick-up 1", "Geber 1", "Capteur 1", "Snímač 1"},
    {"Pick-up 2", "Geber 2", "Capteur 2", "Snímač 2"},
    {"Input 1 grounded", "Eingang 1 an Masse", "Entrée 1 à la masse", "Vstup 1 uzemněn"},
    {"Input 2 grounded", "Eingang 2 an Masse", "Entrée 2 à la masse", "Vstup 2 uzemněn"},
    {"Kill switch", "Notausschalter", "Coupe-circuit", "Vypínač"},
    {"Blocking", "Sperre", "Blocage", "Blokování"},
    {"Clutch master", "Kupplungsgeber", "Maître d'embrayage", "Spojka"},
    {"Faults", "Fehler", "Défauts", "Chyby"},
    {"Saving countdown", "Speichern Countdown", "Compte à rebours mémorisation",
     "Odpočet ukládání"},
    {"Cell rpm index", "Zelle Drehzahlindex", "Cellule indice régime", "Buňka index otáček"},
    {"Cell load index", "Zelle Lastindex", "Cellule indice charge", "Buňka index zatížení"},
};
// This catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kChannelNames) == kLogChannelCount, "every channel has a name");

QStringList chartChannelNames(int language) {
    QStringList out;
    for (const TextSet &t : kChannelNames)
        out << t.text(language);
    return out;
}

// Units are the same in every language, so no language is passed.
QStringList chartChannelUnits() {
    // From the header names' unit suffix.
    QStringList out;
    // Each channel adds exactly one entry, an empty one when it has no unit; skipping it would
    // shift the units of the channels after it.
    for (const LogChannelDef &d : logChannels()) {
        const QString n = QString::fromLatin1(d.name);
        // The underscore belongs to the suffix, so "supply_v" gives V while a name that merely
        // ends in v does not. For "throttle_pct" this first test matches and gives %. Only "rpm"
        // is compared as a whole name.
        if (n.endsWith(QLatin1String("_pct")))
            out << QStringLiteral("%");
        else if (n.endsWith(QLatin1String("_kpa")))
            out << QStringLiteral("kPa");
        else if (n.endsWith(QLatin1String("_v")))
            out << QStringLiteral("V");
        else if (n.endsWith(QLatin1String("_deg")))
            out << QStringLiteral("°");
        else if (n.endsWith(QLatin1String("_ms")))
            out << QStringLiteral("ms");
        else if (n == QLatin1String("rpm"))
            out << QStringLiteral("rpm");
        else
            out << QString();
    }
    return out;
}
