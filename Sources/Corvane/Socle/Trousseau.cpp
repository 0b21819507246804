#include "Corvane/Socle/Trousseau.h"

#include "Version.h"

#include <QStringDecoder>

#include <string>

using namespace Qt::StringLiterals;

namespace corvane {

using plateforme::MotsDePasse;

Trousseau::Erreur::Erreur(qint32 statut)
    : std::runtime_error("statut " + std::to_string(statut))
    , statut(statut)
{}

QString Trousseau::Erreur::description() const
{
    return u"statut "_s + QString::number(statut);
}

QString Trousseau::service()
{
    return QString::fromLatin1(version::identifiant);
}

QString Trousseau::serviceEssai()
{
    return service() + u".essai"_s;
}

Trousseau::Trousseau(MotsDePasse &motsDePasse)
    : motsDePasse_(motsDePasse)
{}

MotsDePasse::Requete Trousseau::base(const QString &service, const QString &compte)
{
    return {service, compte};
}

std::optional<QString> Trousseau::lire(const QString &service, const QString &compte) const
{
    const MotsDePasse::Lecture lecture = motsDePasse_.lire(base(service, compte));
    if (lecture.statut == MotsDePasse::introuvable)
        return std::nullopt;
    if (lecture.statut != MotsDePasse::reussi || !lecture.donnees)
        throw Erreur(lecture.statut);
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur(*lecture.donnees);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

void Trousseau::ecrire(const QString &secret, const QString &service, const QString &compte, const QString &libelle)
{
    const QByteArray donnees = secret.toUtf8();
    const auto requete = base(service, compte);
    const qint32 miseAJour = motsDePasse_.mettreAJour(requete, donnees);
    if (miseAJour == MotsDePasse::reussi)
        return;
    if (miseAJour != MotsDePasse::introuvable)
        throw Erreur(miseAJour);
    const qint32 ajout = motsDePasse_.ajouter(requete, donnees, libelle);
    if (ajout != MotsDePasse::reussi)
        throw Erreur(ajout);
}

} // namespace corvane
