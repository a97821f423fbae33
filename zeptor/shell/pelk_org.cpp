/*
 * Supplies the German message for a program start that failed, chosen by error number.
 */
#include "zeptor/shell/pelk_org.h"

namespace zeptor {

// A pure lookup without state. The start-error constants in the header rely on these numbers:
// kStartNotFound is 2 and gives "Datei nicht gefunden.", kStartAccessDenied is 5 and gives the
// text on sharing and network access errors, and kStartFailed is 11 and gives the text on an
// invalid .EXE file. If a case is renumbered, the constant has to follow.
QString FehlerText(int number)
{
    switch (number) {
    // Zero is an error number here and not a sign of success, so a caller must know that the start
    // failed before it asks for a text.
    case 0:
        return QStringLiteral("Zuwenig freier Speicher, die ausführbare Datei war beschädigt,  oder die Verschiebungen waren unzulässig.");
    case 2: return QStringLiteral("Datei nicht gefunden.");
    case 3: return QStringLiteral("Pfad nicht gefunden.");
    case 5:
        return QStringLiteral("Unzulässiger Versuch, eine Task dynamisch einzubinden, oder es gab einen Fehler beim gemeinsamen Zugriff "
                              "bzw. einen Zugriffsfehler im Netzwerk.");
    case 6: return QStringLiteral("Bibliothek erfordert getrennte Datensegmente für jede Task.");
    case 8: return QStringLiteral("Ungenügender Speicher, um die Anwendung zu starten.");
    case 10: return QStringLiteral("Falsche Windows-Version.");
    case 11: return QStringLiteral("Ungültige .EXE-Datei (Keine Windows-.EXE-Datei oder Fehler im .EXE-Darstellungsformat).");
    case 12: return QStringLiteral("Anwendung wurde für anderes Betriebssystem entworfen.");
    case 13: return QStringLiteral("DOS 4.0-Anwendung.");
    case 14: return QStringLiteral("Unbekannter .EXE-Dateityp.");
    case 15:
        return QStringLiteral("Versuch, im Protected Mode (Standardmodus oder erweiterter 386-Modus) eine für frühere Windows-Versionen "
                              "erstellte .EXE-Datei zu laden");
    case 16:
        return QStringLiteral("Es wurde versucht, eine zweite Instanz einer ausführbaren Datei zu laden, die mehrfache (nicht Read-Only "
                              "markierte) Datensegmente enthält.");
    case 19:
        return QStringLiteral("Es wurde versucht, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert werden, bevor "
                              "sie geladen werden kann.");
    case 20:
        return QStringLiteral("Die Dynamic-Link-Bibliothek(DLL)-Datei war fehlerhaft. Eine der DLLs, die zum Start dieser Anwendung "
                              "notwendig ist, war fehlerhaft.");
    case 21: return QStringLiteral("Die Anwendung benötigt 32-Bit-Erweiterungen.");
    // The numbers have gaps, for example 1, 4 and 7. Those, negative numbers and anything above 21
    // end here, so the caller gets a non-empty text for any input.
    default: return QStringLiteral("Unbekannter Fehler.");
    }
}

} // namespace zeptor
