/*
 * Prepares the values a sign-in needs before any network call: the parsed server address, the PKCE
 * pair, the device identifier and a displayable device name. The verifier and its challenge share
 * one base64url encoding, while the identifier is written in hexadecimal. The functions keep no
 * state between calls, apart from the address, which is parsed on first use.
 */
#include "CorvaneCore/Compte/ComptePimlet.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <stdexcept>

namespace corvane {

namespace {

QString base64url(const QByteArray &octets)
{
    return QString::fromLatin1(octets.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

const Adresse &ServeurPimlet::adresse()
{
    // If parsing throws, the static stays uninitialised and the next call tries again.
    static const Adresse adresse = [] {
        std::optional<Adresse> lue = Adresse::analyser(adresseParDefaut);
        if (!lue)
            throw std::logic_error("adresse du serveur des comptes illisible");
        return *lue;
    }();
    return adresse;
}

QString PKCE::verificateur()
{
    QByteArray octets(32, Qt::Uninitialized);
    QRandomGenerator *source = QRandomGenerator::system();
    for (char &octet : octets)
        octet = static_cast<char>(source->bounded(256));
    return base64url(octets);
}

QString PKCE::defi(QStringView verificateur)
{
    // The hash covers the verifier's text as sent, not the 32 bytes it encodes.
    return base64url(QCryptographicHash::hash(verificateur.toUtf8(), QCryptographicHash::Sha256));
}

QString IdentifiantAppareil::calculer(QStringView materiel, QStringView utilisateur)
{
    // The line feed keeps the two parts apart: "ab" with "c" and "a" with "bc" hash differently.
    QByteArray texte = prefixe.toUtf8();
    texte += materiel.toUtf8();
    texte += '\n';
    texte += utilisateur.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex());
}

QString NomAppareil::nettoyer(QStringView nom)
{
    // Composing comes first so the length limit counts composed letters: "e" plus a combining
    // acute accent becomes one unit.
    const QString compose = nom.toString().normalized(QString::NormalizationForm_C);
    QString sansControle;
    sansControle.reserve(compose.size());
    for (qsizetype i = 0; i < compose.size(); ++i) {
        const QChar c = compose.at(i);
        // Les caractères de contrôle (Cc) sont tous dans le plan de base : une paire passe entière.
        if (c.category() != QChar::Other_Control)
            sansControle.append(c);
    }
    QString texte = Texte::rogner(sansControle);
    if (texte.size() > longueurMax) {
        // La coupe tombe au dernier début de caractère perçu qui ne dépasse pas 80 unités.
        qsizetype fin = 0;
        for (const qsizetype debut : Texte::debutsCaracteres(texte)) {
            if (debut > longueurMax)
                break;
            // With starts at 78 and 82, the cut falls at 78. If no start after 0 fits, the text
            // becomes empty and the default name is used.
            fin = debut;
        }
        // The cut can leave a space at the end, hence the second trim.
        texte = Texte::rogner(QStringView(texte).first(fin));
    }
    return texte.isEmpty() ? parDefaut.toString() : texte;
}

} // namespace corvane
