/*
 * Holds the wording of the compare feature: menu entry, window captions, list headers, status
 * messages and some row captions, each in English, German, French and Czech, in that order.
 * Everything sits in one table built on first use and handed out read-only. Callers pick a member
 * and ask it for its text when they show it, filling any "%1" themselves.
 */
#include "compare/compare_texts.h"

// The table is a function-local static, so it is built once, on the first call, and the returned
// reference stays valid for the rest of the run. Callers may hold the reference, but a string
// taken from it has to be fetched again after a language switch.
const CompareTexts &compareTexts() {
    // Entries are matched to the members of CompareTexts by position alone: the ninth entry, "File
    // %1", becomes sourceFile because that is the ninth member. All members have the same type, so
    // two swapped entries would still compile and show the wrong text. Add a new text at the same
    // place in both lists, and keep "%1" in all four languages wherever a caller fills it.
    static const CompareTexts texts{
        {"Co&mpare...", "&Unterschiede...", "Co&mparer avec...", "Po&rovnat s..."},
        {"Compare parameters with the ignition or a file|List the parameters that differ from "
         "the ignition or from a parameter file",
         "Parameter mit Zündung oder Datei vergleichen|Parameter auflisten, die von der Zündung "
         "oder einer Parameterdatei abweichen",
         "Comparer les paramètres avec l'allumage ou un fichier|Lister les paramètres qui "
         "diffèrent de l'allumage ou d'un fichier de paramètres",
         "Porovnat parametry se zapalováním nebo souborem|Vypsat parametry, které se liší od "
         "zapalování nebo od souboru s parametry"},
        {"Show differences", "Unterschiede zeigen", "Afficher les différences", "Zobrazit rozdíly"},
        {"Compare", "Vergleich", "Comparaison", "Porovnání"},
        {"Compare with ignition", "Mit Zündung vergleichen", "Comparer avec l'allumage",
         "Porovnat se zapalováním"},
        {"Compare with file...", "Mit Datei vergleichen...", "Comparer avec un fichier...",
         "Porovnat se souborem..."},
        {"Reading the ignition...", "Zündung wird gelesen...", "Lecture de l'allumage...",
         "Čtení zapalování..."},
        {"Ignition", "Zündung", "Allumage", "Zapalování"},
        {"File %1", "Datei %1", "Fichier %1", "Soubor %1"},
        {"Parameter", "Parameter", "Paramètre", "Parametr"},
        {"In the window", "Im Fenster", "Dans la fenêtre", "V okně"},
        {"Pages:", "Seiten:", "Pages :", "Stránky:"},
        {"Take selected", "Ausgewählte übernehmen", "Reprendre la sélection", "Převzít vybrané"},
        {"Select all", "Alle auswählen", "Tout sélectionner", "Vybrat vše"},
        {"Select none", "Keine auswählen", "Ne rien sélectionner", "Zrušit výběr"},
        {"Close", "Schließen", "Fermer", "Zavřít"},
        {"No differences.", "Keine Unterschiede.", "Aucune différence.", "Žádné rozdíly."},
        {"Differences: %1", "Unterschiede: %1", "Différences : %1", "Rozdíly: %1"},
        {"Choose what to compare with.", "Wählen Sie, womit verglichen wird.",
         "Choisissez avec quoi comparer.", "Zvolte, s čím porovnat."},
        {"The ignition may have changed since it was compared. Compare again.",
         "Die Zündung kann sich seit dem Vergleich geändert haben. Bitte erneut vergleichen.",
         "L'allumage a pu changer depuis la comparaison. Comparez à nouveau.",
         "Zapalování se od porovnání mohlo změnit. Porovnejte znovu."},
        {"The file %1 has changed since it was compared. Compare again.",
         "Die Datei %1 wurde seit dem Vergleich geändert. Bitte erneut vergleichen.",
         "Le fichier %1 a changé depuis la comparaison. Comparez à nouveau.",
         "Soubor %1 se od porovnání změnil. Porovnejte znovu."},
        {"not programmed", "nicht programmiert", "non programmé", "nenaprogramováno"},
        {"Ignitions per revolution", "Zündungen pro Umdrehung", "Allumages par tour",
         "Zapalování na otáčku"},
        {"TPS sensor 0 %", "TPS-Sensor 0 %", "Capteur TPS 0 %", "Snímač TPS 0 %"},
        {"TPS sensor 100 %", "TPS-Sensor 100 %", "Capteur TPS 100 %", "Snímač TPS 100 %"},
        {"Load axis used", "Lastachse benutzt", "Axe de charge utilisé", "Osa zatížení použita"},
        {"rpm point %1", "Drehzahlpunkt %1", "point de régime %1", "bod otáček %1"},
        {"%1: rpm axis", "%1: Drehzahlachse", "%1 : axe de régime", "%1: osa otáček"},
    };
    return texts;
}
