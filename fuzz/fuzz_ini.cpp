// INI reader: any bytes parse; serializing is stable; reads and writes never crash.
#include "files/ini_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    IniFile ini = IniFile::parse(text);
    const QByteArray once = ini.serialize();
    // The input itself may be laid out differently from what the writer produces, so the check
    // compares two serialized texts: one pass must already reach the stable form.
    if (IniFile::parse(once).serialize() != once)
        std::abort();

    for (const QString &key : ini.keys(QStringLiteral("FORM_HLAV"))) {
        ini.readString(QStringLiteral("FORM_HLAV"), key);
        ini.readInteger(QStringLiteral("FORM_HLAV"), key, 0);
    }
    ini.writeString(QStringLiteral("FORM_HLAV"), QStringLiteral("File"),
                    QString::fromLatin1(text.left(64)));
    ini.writeInteger(QStringLiteral("COM_PORTS"), QStringLiteral("COM3"), 3);
    const IniFile again = IniFile::parse(ini.serialize());
    // Written in upper case and looked up in lower case, so names must match regardless of case;
    // the default of -1 tells a lost key from the stored 3.
    if (again.readInteger(QStringLiteral("com_ports"), QStringLiteral("com3"), -1) != 3)
        std::abort();
    return 0;
}
