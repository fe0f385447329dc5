/*
 * Keeps the recording captions in one table, built on the first call and handed out by reference
 * afterwards.
 */
#include "app/record_texts.h"

const RecordTexts &recordTexts() {
    // The rows follow the member order of RecordTexts, and each runs English, German, French,
    // Czech. Each status translation needs both %1 and %2.
    static const RecordTexts texts{
        {"Record lo&g", "Lo&g aufzeichnen", "Enregistrer le &journal", "Zaznamenávat lo&g"},
        {"Record log|Record the live values into a datalog file in the logs folder (Ctrl+R)",
         "Log aufzeichnen|Die Live-Werte in eine Datenprotokoll-Datei im Log-Ordner aufzeichnen "
         "(Strg+R)",
         "Enregistrer le journal|Enregistrer les valeurs en direct dans un journal de données du "
         "dossier des journaux (Ctrl+R)",
         "Zaznamenávat log|Zaznamenávat živé hodnoty do souboru záznamu dat ve složce logů "
         "(Ctrl+R)"},
        {"\u25CF REC %1 \u00B7 %2 samples", "\u25CF REC %1 \u00B7 %2 Messpunkte",
         "\u25CF REC %1 \u00B7 %2 mesures", "\u25CF REC %1 \u00B7 %2 vzorků"},
    };
    return texts;
}
