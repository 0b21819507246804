// Les octets qu'un autre lancement écrit sur la prise de l'instance unique : jamais de plantage, un message
// complet seulement à sa longueur exacte, jamais plus de liens qu'admis, et des liens qui repartent et se
// relisent à l'identique.
#include "Verifier.h"

#include "Corvane/Socle/InstanceUnique.h"

#include <cstdint>
#include <cstdlib>

#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace corvane;
using Etat = InstanceUnique::LectureMessage::Etat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > size_t(4 + InstanceUnique::tailleMax + 16))
        return 0;
    const QByteArrayView recu(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const InstanceUnique::LectureMessage lu = InstanceUnique::lireMessage(recu);
    if (lu.etat == Etat::incomplet) {
        verifier(recu.size() < 4 || recu.size() < 4 + qsizetype(qFromBigEndian<quint32>(recu.data())));
        return 0;
    }
    verifier(recu.size() >= 4);
    const auto longueur = qsizetype(qFromBigEndian<quint32>(recu.data()));
    if (lu.etat == Etat::refuse) {
        verifier(lu.raison != nullptr && lu.liens.isEmpty());
        return 0;
    }
    verifier(recu.size() == 4 + longueur);
    verifier(lu.liens.size() <= InstanceUnique::liensMax);
    // Ce qui manque encore à un message complet le laisse en attente.
    verifier(InstanceUnique::lireMessage(recu.first(recu.size() - 1)).etat == Etat::incomplet);

    QStringList textes;
    for (const QUrl &lien : lu.liens) {
        verifier(lien.isValid() && lien.scheme().compare(u"pimlet"_s, Qt::CaseInsensitive) == 0);
        textes.append(lien.toString());
    }
    // Les liens reçus, passés à leur tour à un autre programme, y arrivent les mêmes.
    const InstanceUnique::LectureMessage relu = InstanceUnique::lireMessage(InstanceUnique::message(textes));
    verifier(relu.etat == Etat::complet && relu.liens == lu.liens);
    return 0;
}
