#include "app/replay_texts.h"

const ReplayTexts &replayTexts() {
    static const ReplayTexts texts{
        {"Replay", "Wiedergabe", "Relecture", "Přehrávání"},
        {"\u25B6 Play", "\u25B6 Abspielen", "\u25B6 Lecture", "\u25B6 Přehrát"},
        {"\u275A\u275A Pause", "\u275A\u275A Pause", "\u275A\u275A Pause",
         "\u275A\u275A Pozastavit"},
        {"Play or pause the replay of the log (Space in the chart)",
         "Wiedergabe des Protokolls abspielen oder anhalten (Leertaste im Diagramm)",
         "Lire ou mettre en pause la relecture du journal (Espace dans le graphique)",
         "Přehrát nebo pozastavit přehrávání záznamu (mezerník v grafu)"},
        {"Replay at %1 times the recorded pace", "Wiedergabe mit %1-facher Geschwindigkeit",
         "Relecture à %1 fois la vitesse enregistrée", "Přehrávat %1krát rychleji než záznam"},
        {"\u25A0 Back to live", "\u25A0 Zurück zu Echtzeit", "\u25A0 Retour au direct",
         "\u25A0 Zpět na živé hodnoty"},
        {"Stop the replay: the read-outs and the maps show the unit's live values again",
         "Wiedergabe beenden: Anzeigen und Kennfelder zeigen wieder die Live-Werte des Geräts",
         "Arrêter la relecture : les affichages et les cartes montrent à nouveau les valeurs "
         "en direct du boîtier",
         "Ukončit přehrávání: ukazatele a mapy opět ukazují živé hodnoty jednotky"},
        {"Position in the log / its length; click or drag in the chart, Home, End to move",
         "Position im Protokoll / seine Länge; im Diagramm klicken oder ziehen, Pos1, Ende "
         "zum Springen",
         "Position dans le journal / sa durée ; cliquer ou glisser dans le graphique, Début, "
         "Fin pour se déplacer",
         "Pozice v záznamu / jeho délka; kliknutím nebo tažením v grafu, Home, End se posunete"},
        {"REPLAY %1 / %2 \u00B7 %3x", "WIEDERGABE %1 / %2 \u00B7 %3x",
         "RELECTURE %1 / %2 \u00B7 %3x", "PŘEHRÁVÁNÍ %1 / %2 \u00B7 %3x"},
        {" \u00B7 paused", " \u00B7 angehalten", " \u00B7 en pause", " \u00B7 pozastaveno"},
        {"REPLAY of %1: recorded values, not the live engine",
         "WIEDERGABE von %1: aufgezeichnete Werte, nicht der laufende Motor",
         "RELECTURE de %1 : valeurs enregistrées, pas le moteur en direct",
         "PŘEHRÁVÁNÍ %1: zaznamenané hodnoty, ne živý motor"},
        {"[REPLAY %1] ", "[WIEDERGABE %1] ", "[RELECTURE %1] ", "[PŘEHRÁVÁNÍ %1] "},
    };
    return texts;
}
