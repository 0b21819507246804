#include "CorvaneCore/Fondations/Journal.h"

#include "Version.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace corvane::Journal {

namespace {

// QLoggingCategory garde le pointeur de son nom : le nom vit donc à côté d'elle.
struct Categorie
{
    explicit Categorie(const char *court)
        : nom(QByteArray(version::identifiant) + '.' + court)
        , categorie(nom.constData())
    {}

    const QByteArray nom;
    const QLoggingCategory categorie;
};

std::mutex verrouCaptures;
Capture *captureCourante = nullptr;

} // namespace

QString sousSysteme()
{
    return QString::fromLatin1(version::identifiant);
}

const QLoggingCategory &general()
{
    static const Categorie c("general");
    return c.categorie;
}

const QLoggingCategory &barre()
{
    static const Categorie c("barre");
    return c.categorie;
}

const QLoggingCategory &agent()
{
    static const Categorie c("agent");
    return c.categorie;
}

const QLoggingCategory &fenetres()
{
    static const Categorie c("fenetres");
    return c.categorie;
}

const QLoggingCategory &majs()
{
    static const Categorie c("majs");
    return c.categorie;
}

Capture::Capture()
{
    const std::lock_guard garde(verrouCaptures);
    precedente_ = captureCourante;
    captureCourante = this;
    aiguillagePrecedent_ = qInstallMessageHandler(&Capture::recevoir);
}

Capture::~Capture()
{
    const std::lock_guard garde(verrouCaptures);
    captureCourante = precedente_;
    qInstallMessageHandler(aiguillagePrecedent_);
}

void Capture::recevoir(QtMsgType niveau, const QMessageLogContext &contexte, const QString &message)
{
    const std::lock_guard garde(verrouCaptures);
    if (!captureCourante)
        return;
    captureCourante->lignes_.append(
        Ligne{niveau, contexte.category ? QString::fromUtf8(contexte.category) : QString(), message});
}

QList<Ligne> Capture::lignes() const
{
    const std::lock_guard garde(verrouCaptures);
    return lignes_;
}

QList<Ligne> Capture::lignes(QStringView categorie) const
{
    const QString nom = sousSysteme() + u'.' + categorie.toString();
    QList<Ligne> resultat;
    const std::lock_guard garde(verrouCaptures);
    for (const Ligne &ligne : lignes_) {
        if (ligne.categorie == nom)
            resultat.append(ligne);
    }
    return resultat;
}

bool Capture::mentionne(QStringView texte) const
{
    const std::lock_guard garde(verrouCaptures);
    for (const Ligne &ligne : lignes_) {
        if (ligne.message.contains(texte))
            return true;
    }
    return false;
}

void Capture::vider()
{
    const std::lock_guard garde(verrouCaptures);
    lignes_.clear();
}

} // namespace corvane::Journal
