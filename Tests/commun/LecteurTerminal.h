#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Le petit programme que les essais font tourner dans un terminal : il met son terminal en brut, et seulement
// ensuite crée le fichier où il écrit chaque octet reçu ; ce fichier dit donc que la frappe peut commencer (la mise
// en brut jette ce qui a été tapé avant). Avec jusquAuRetour, il s'arrête au retour chariot.
inline bool ecrireLecteurTerminal(const QString &chemin, bool jusquAuRetour)
{
    QByteArray texte = "import os, sys, tty\n"
                       "tty.setraw(0)\n"
                       "sortie = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)\n"
                       "while True:\n"
                       "    octets = os.read(0, 4096)\n"
                       "    if not octets:\n"
                       "        break\n"
                       "    os.write(sortie, octets)\n";
    if (jusquAuRetour)
        texte += "    if b'\\r' in octets:\n"
                 "        break\n";
    QFile script(chemin);
    return script.open(QIODevice::WriteOnly) && script.write(texte) == texte.size();
}
