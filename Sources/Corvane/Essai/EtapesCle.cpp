/*
 * Stores, checks and deletes one key in the keychain and writes the outcome of each step.
 * lireEntree collects raw bytes from a descriptor, in the form importerCle expects before it
 * decodes, checks and stores them. The steps address an item by service plus the account from
 * compteRelais, so a key is found again only under the service it was stored with. Messages give a
 * length or a yes/no answer, not the key.
 */
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QStringDecoder>
#include <QUuid>

#include <cerrno>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using plateforme::MotsDePasse;

QString compteRelais()
{
    return Trousseau::compteRelais.toString();
}

QString libelleRelais()
{
    return Trousseau::libelleRelais();
}

bool estFinDeLigne(char octet)
{
    return octet == '\n' || octet == '\r';
}

// Une clé valable : 1 à 512 caractères ASCII visibles, sans espace ni caractère de contrôle.
bool cleValable(const QString &cle)
{
    if (cle.isEmpty() || cle.size() > ModeEssai::tailleMaxCle)
        return false;
    // Badly encoded input fails here too: the decoder in importerCle turns invalid UTF-8 into
    // U+FFFD, which is above 0x7e.
    return std::all_of(cle.begin(), cle.end(), [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7e; });
}

// Efface l'élément ; absent, il l'est déjà.
void supprimer(MotsDePasse &motsDePasse, const QString &service)
{
    const qint32 statut = motsDePasse.supprimer(Trousseau::base(service, compteRelais()));
    // Any other status is thrown, so effacerCle and trousseau do not go on to report a deletion
    // that failed.
    if (statut != MotsDePasse::reussi && statut != MotsDePasse::introuvable)
        throw Trousseau::Erreur(statut);
}

} // namespace

// Reads one byte past the limit so that importerCle can tell a full key from a longer line. A read
// interrupted by a signal is retried; end of input or another error ends the loop, and the bytes
// received so far are returned.
QByteArray ModeEssai::lireEntree(int descripteur)
{
    // Un tube peut livrer la ligne en plusieurs morceaux : on lit jusqu'à la taille voulue ou la fin.
    QByteArray lus(tailleMaxCle + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < lus.size()) {
        const ssize_t n = ::read(descripteur, lus.data() + total, std::size_t(lus.size() - total));
        if (n > 0) {
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    lus.truncate(total);
    return lus;
}

// With a limit of 512, 512 characters plus a newline make 513 bytes whose last is a line ending,
// and pass; 513 visible characters are refused.
void ModeEssai::importerCle(MotsDePasse &motsDePasse, const QString &service, const QByteArray &entree)
{
    // Une ligne qui continue au-delà de la taille lue serait gardée tronquée : elle est refusée.
    const bool coupee = entree.size() > tailleMaxCle && !estFinDeLigne(entree.at(tailleMaxCle));
    auto decodeur = QStringDecoder(QStringDecoder::Utf8);
    const QString cle = Texte::rogner(QString(decodeur(entree.left(tailleMaxCle + 1))));
    if (coupee || !cleValable(cle)) {
        ecrire(u"REFUS : la clé doit être une ligne de 1 à "_s + QString::number(tailleMaxCle) +
               u" caractères visibles"_s);
        return;
    }
    Trousseau(motsDePasse).ecrire(cle, service, compteRelais(), libelleRelais());
    ecrire(u"clé enregistrée dans le trousseau (service "_s + service + u", "_s + QString::number(cle.size()) +
           u" caractères)"_s);
}

void ModeEssai::verifierCle(MotsDePasse &motsDePasse, const QString &service)
{
    const std::optional<QString> cle = Trousseau(motsDePasse).lire(service, compteRelais());
    if (!cle) {
        ecrire(u"clé absente (service "_s + service + u")"_s);
        return;
    }
    ecrire(u"clé présente (service "_s + service + u", "_s + QString::number(Texte::longueur(*cle)) +
           u" caractères)"_s);
}

void ModeEssai::effacerCle(MotsDePasse &motsDePasse, const QString &service)
{
    supprimer(motsDePasse, service);
    ecrire(u"clé d'essai effacée (service "_s + service + u")"_s);
}

void ModeEssai::trousseau(MotsDePasse &motsDePasse)
{
    const QString service = Trousseau::serviceEssai();
    // The random suffix changes on each run, so a value left by an earlier run cannot pass for the
    // one just written.
    const QString valeur = u"szntab-hbgsguh-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
    Trousseau trousseau(motsDePasse);
    trousseau.ecrire(valeur, service, compteRelais(), libelleRelais());
    const std::optional<QString> relue = trousseau.lire(service, compteRelais());
    ecrire(u"écrite puis relue à l'identique : "_s + (relue == valeur ? u"true"_s : u"false"_s));
    supprimer(motsDePasse, service);
    ecrire(u"effacée : "_s + (trousseau.lire(service, compteRelais()) ? u"false"_s : u"true"_s));
}

} // namespace corvane
