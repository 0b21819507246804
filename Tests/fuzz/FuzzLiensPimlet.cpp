// La ligne de commande d'un lancement (arguments séparés par un NUL, le premier est le programme) : ses liens
// « pimlet: » retenus (un lien illisible réduit au schéma), bornés, passent par la prise de l'instance unique et y
// sont tous acceptés tels quels ; le jeton d'un lien de connexion a toujours sa forme.
#include "Verifier.h"

#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Socle/InstanceUnique.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;
using Etat = InstanceUnique::LectureMessage::Etat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 128 * 1024)
        return 0;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const QStringList arguments = (u"pimlet\0"_s + texte).split(QChar(u'\0'));

    const QStringList liens = InstanceUnique::liensDesArguments(arguments);
    verifier(liens.size() <= InstanceUnique::liensMax);
    // Un par argument « pimlet: » de la ligne, dans son ordre, le programme jamais compris : tel que tapé, ou réduit
    // au schéma quand il ne se lit pas.
    qsizetype suivant = 1;
    for (const QString &lien : liens) {
        while (suivant < arguments.size() && !arguments.at(suivant).startsWith(u"pimlet:"_s, Qt::CaseInsensitive))
            ++suivant;
        verifier(suivant < arguments.size());
        const QString &tape = arguments.at(suivant);
        verifier(lien == tape || (lien == u"pimlet:"_s && !QUrl(tape, QUrl::StrictMode).isValid()));
        ++suivant;
    }

    const QByteArray message = InstanceUnique::message(liens);
    verifier(message.size() <= 4 + InstanceUnique::tailleMax);
    const InstanceUnique::LectureMessage lu = InstanceUnique::lireMessage(message);
    verifier(lu.etat == Etat::complet && lu.liens.size() == liens.size());

    static const QRegularExpression forme(u"^pml_[A-Za-z0-9_-]{43}$"_s);
    for (qsizetype i = 0; i < liens.size(); ++i) {
        const QUrl tape(liens.at(i), QUrl::StrictMode);
        verifier(lu.liens.at(i) == tape);
        if (const std::optional<QString> jeton = ClientCompte::jetonDuLien(tape))
            verifier(forme.match(*jeton).hasMatch());
    }
    // Chaque argument, pris pour un lien de connexion, ne donne qu'un jeton bien formé.
    for (const QString &argument : arguments) {
        if (const std::optional<QString> jeton = ClientCompte::jetonDuLien(QUrl(argument)))
            verifier(forme.match(*jeton).hasMatch());
    }
    return 0;
}
